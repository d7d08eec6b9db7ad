-- A structure import: an Import button reads \orders.xml, such as
--   <orders><order id="7"><customer>Ann</customer><amount>12.50</amount></order>
--   <order id="8"><customer>Bob</customer><amount>40</amount></order></orders>
-- into one row of ORDERS per <order> element (M_SYN 'N', so the next
-- synchronisation sends them), then counts the rows into txtCount. Build it
-- on top of demo/schema.sql with the data of structure_import_data.sql.

INSERT INTO MFPRJ (PRJIDF) VALUES ('IMPORT');
INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('WVERSION', '4.1.0'), ('DEF_LANG', '1'), ('TER_TEDWDT', '240'), ('TER_TEDHGT', '320');

INSERT INTO MFPAG (PAGIDJ, PAGFPG, PAGTIT, PAGWDT, PAGHGT, PAGFSC, PAGHDD, PAGBCR, PAGXPS, PAGYPS,
                   PAGTBR, PAGSBR, PAGEVN)
VALUES (1, 1, 'Import', 240, 320, 1, 1, '255255255', 0, 0, 0, 0, '');
INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (1, 1, 'Import');

INSERT INTO MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT,
                   PGDFOR, PGDPLN, PGDNOM, PGDBCR, PGDFNT, PGDFNS, PGDEVN, PGDTXT, PGDBDR)
VALUES
    (1, 0, 1, 5, 20, 20, 100, 30, '1', '1', '1', 0, 'btnImport', '200230210', 'Tahoma', 9, 'X1', 'Import', 1),
    (1, 0, 2, 2, 20, 60, 60, 20, '1', '1', '2', 0, 'txtCount', '255255255', 'Tahoma', 9, '', '', 1);

-- Action 434 takes one structure record per table; this one has thirteen
-- pieces, separated by U+0002: source kind (1 a file), the file (a text
-- expression, so quoted), TBL(table), ignore namespace prefixes (0), the
-- parent path (the element names above the repeating one, separated by
-- U+0004), the repeating element, its attribute columns, the decimal
-- separator (empty: "."), stop at the first failed insert (0), trim texts
-- (1), insert or replace (0), the element actions and the default elements.
-- An attribute column is six fields separated by U+0005: attribute, value
-- type (1 text, 2 number), quoting (1 quoted, 2 not), COL(column), maximum
-- length (-1 none) and pattern. An element action is eight: kind (1 the
-- text of a child element), child element, occurrence (empty: the first),
-- value type, quoting, COL(column), maximum length and pattern; several
-- are separated by U+0004.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (1, 1, 'X1', 1, 434,
        '1' || char(2) || '"\orders.xml"' || char(2) || 'TBL(ORDERS)' || char(2) || '0' || char(2) ||
        'orders' || char(2) || 'order' || char(2) ||
        'id' || char(5) || '2' || char(5) || '2' || char(5) || 'COL(ORDNUM)' || char(5) || '-1' || char(5) || '' ||
        char(2) || '' || char(2) || '0' || char(2) || '1' || char(2) || '0' || char(2) ||
        '1' || char(5) || 'customer' || char(5) || '' || char(5) || '1' || char(5) || '1' || char(5) ||
            'COL(CUSTOMER)' || char(5) || '-1' || char(5) || '' || char(4) ||
        '1' || char(5) || 'amount' || char(5) || '' || char(5) || '2' || char(5) || '2' || char(5) ||
            'COL(AMOUNT)' || char(5) || '-1' || char(5) || '' ||
        char(2) || '', 1),
    (1, 1, 'X1', 2, 368, '', 2),
    (1, 1, 'X1', 3, 5, '"Import"' || char(2) || 'ERRORMSG' || char(2) || '2' || char(2) || '1' || char(2) ||
        '1' || char(2) || '', 3),
    (1, 1, 'X1', 4, 38, '', 4),
    (1, 1, 'X1', 5, 369, '', 5),
    -- Action 59 runs SQL on database profile 0, the data database.
    (1, 1, 'X1', 6, 59, 'DBPRF(0)' || char(2) || '"Select Count(*) From ORDERS"' || char(2) || 'CTRL(2)', 6);

INSERT INTO MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) VALUES (1, 'ORDERS', 0, 'Y');
INSERT INTO MFTBC (TBCIDO, TBCCOL, TBCTYP, TBCSIZ, TBCDEC, TBCKEY, TBCORD, TBCMSK, TBCTPD, TBCTPC, TBCSYN) VALUES
    (1, 'ORDNUM', 2, 10, 0, 1, 1, '', 1, 1, 'Y'),
    (1, 'CUSTOMER', 1, 40, 0, 0, 2, '', 1, 1, 'Y'),
    (1, 'AMOUNT', 2, 10, 2, 0, 3, '', 1, 1, 'Y');
INSERT INTO MFODB (ODBIDP, ODBTYP, ODBNUM) VALUES (0, 1, 0);
