-- FOR EACH over a query of tables: a List button walks the orders above
-- 10.00 and writes their customers, each followed by ";", into txtNames and
-- the number of rows read into txtCount. Build it on top of demo/schema.sql
-- with the data of for_each_query_data.sql (docs/examples/README.md).

INSERT INTO MFPRJ (PRJIDF) VALUES ('ORDERS');
INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('WVERSION', '4.1.0'), ('DEF_LANG', '1'), ('TER_TEDWDT', '240'), ('TER_TEDHGT', '320');

INSERT INTO MFPAG (PAGIDJ, PAGFPG, PAGTIT, PAGWDT, PAGHGT, PAGFSC, PAGHDD, PAGBCR, PAGXPS, PAGYPS,
                   PAGTBR, PAGSBR, PAGEVN)
VALUES (1, 1, 'Orders', 240, 320, 1, 1, '255255255', 0, 0, 0, 0, '');
INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (1, 1, 'Orders');

-- A button (type 5) whose Click (X1) runs the list, and two inputs (type 2).
INSERT INTO MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT,
                   PGDFOR, PGDPLN, PGDNOM, PGDBCR, PGDFNT, PGDFNS, PGDEVN, PGDTXT, PGDBDR)
VALUES
    (1, 0, 1, 5, 20, 20, 100, 30, '1', '1', '1', 0, 'btnList', '200230210', 'Tahoma', 9, 'X1', 'List', 1),
    (1, 0, 2, 2, 20, 60, 200, 20, '1', '1', '2', 0, 'txtNames', '255255255', 'Tahoma', 9, '', '', 1),
    (1, 0, 3, 2, 20, 90, 60, 20, '1', '1', '3', 0, 'txtCount', '255255255', 'Tahoma', 9, '', '', 1);

-- Pieces are separated by U+0002 (char(2)). In the table list of FOR EACH
-- (action 70, source kind 3) the six fields of a table are separated by
-- U+0005: TBL(table), the columns, their type codes (1 text, 2 number), their
-- patterns, their SQL functions and the references that receive them; each
-- field lists one entry per column, separated by commas, so two columns
-- have the empty pattern list "," and the empty function list ",". The
-- condition names a column as FIELD(table,column). The "+" of a text
-- expression stands between the markers U+0011 "101" (char(17) || '101').
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    -- VAR(3) = "" (action 33: references, mode 1 text, value).
    (1, 1, 'X1', 1, 33, 'VAR(3)' || char(2) || '1' || char(2) || '""', 1),
    -- FOR EACH ORDNUM, CUSTOMER of ORDERS into VAR(1), VAR(2) where AMOUNT > 10.
    (1, 1, 'X1', 2, 70, '2.4' || char(2) || '3' || char(2) ||
        'TBL(ORDERS)' || char(5) || 'COL(ORDNUM),COL(CUSTOMER)' || char(5) || '2,1' || char(5) || ',' ||
        char(5) || ',' || char(5) || 'VAR(1),VAR(2)' || char(2) || 'FIELD(ORDERS,AMOUNT) > 10', 2),
    -- VAR(3) = VAR(3) + VAR(2) + ";"
    (1, 1, 'X1', 3, 33, 'VAR(3)' || char(2) || '1' || char(2) ||
        'VAR(3)' || char(17) || '101+' || char(17) || '101' || 'VAR(2)' ||
        char(17) || '101+' || char(17) || '101' || '";"', 3),
    (1, 1, 'X1', 4, 71, '', 4),
    -- A query that failed leaves its ERRORCODE after NEXT: say why.
    (1, 1, 'X1', 5, 368, '', 5),
    (1, 1, 'X1', 6, 5, '"Orders"' || char(2) || 'ERRORMSG' || char(2) || '2' || char(2) || '1' || char(2) ||
        '1' || char(2) || '', 6),
    (1, 1, 'X1', 7, 369, '', 7),
    -- After the loop RECORDCOUNT is the number of rows the query read.
    (1, 1, 'X1', 8, 33, 'CTRL(2)' || char(2) || '1' || char(2) || 'VAR(3)', 8),
    (1, 1, 'X1', 9, 33, 'CTRL(3)' || char(2) || '2' || char(2) || 'RECORDCOUNT', 9);

-- The table the query reads, in the data database (profile 0).
INSERT INTO MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) VALUES (1, 'ORDERS', 0, 'Y');
INSERT INTO MFTBC (TBCIDO, TBCCOL, TBCTYP, TBCSIZ, TBCDEC, TBCKEY, TBCORD, TBCMSK, TBCTPD, TBCTPC, TBCSYN) VALUES
    (1, 'ORDNUM', 2, 10, 0, 1, 1, '', 1, 1, 'Y'),
    (1, 'CUSTOMER', 1, 40, 0, 0, 2, '', 1, 1, 'Y'),
    (1, 'AMOUNT', 2, 10, 2, 0, 3, '', 1, 1, 'Y');
INSERT INTO MFODB (ODBIDP, ODBTYP, ODBNUM) VALUES (0, 1, 0);
