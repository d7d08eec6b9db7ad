-- A scanner connect and read: when the page has opened (AfterOpenForm, X13)
-- it connects the BbApp scanner and starts a scan into VAR(1) and VAR(2);
-- each label the scanner reads raises the page's OnScanned (S_(6)), whose
-- list shows the data in txtData and the symbology in txtType. The scanner
-- keeps scanning until the page closes (CloseForm, X5), which closes it.
-- Build it on top of demo/schema.sql (docs/examples/README.md).

INSERT INTO MFPRJ (PRJIDF) VALUES ('SCAN');
INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('WVERSION', '4.1.0'), ('DEF_LANG', '1'), ('TER_TEDWDT', '240'), ('TER_TEDHGT', '320');

-- The page lists the events it runs in PAGEVN, separated by U+0002.
INSERT INTO MFPAG (PAGIDJ, PAGFPG, PAGTIT, PAGWDT, PAGHGT, PAGFSC, PAGHDD, PAGBCR, PAGXPS, PAGYPS,
                   PAGTBR, PAGSBR, PAGEVN)
VALUES (1, 1, 'Scan', 240, 320, 1, 1, '255255255', 0, 0, 0, 0,
        'X13' || char(2) || 'S_(6)' || char(2) || 'X5');
INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (1, 1, 'Scan');

INSERT INTO MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT,
                   PGDFOR, PGDPLN, PGDNOM, PGDBCR, PGDFNT, PGDFNS, PGDEVN, PGDTXT, PGDBDR)
VALUES
    (1, 0, 1, 2, 20, 20, 200, 20, '1', '1', '1', 0, 'txtData', '255255255', 'Tahoma', 9, '', '', 1),
    (1, 0, 2, 2, 20, 50, 60, 20, '1', '1', '2', 0, 'txtType', '255255255', 'Tahoma', 9, '', '', 1);

-- The page's own events are the rows with ACTIDC -2. 502 connects the
-- BbApp scanner, 504 starts a scan with the references for the data and
-- the symbology (written as they are, not quoted), 503 closes it.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (1, -2, 'X13', 1, 502, '', 1),
    (1, -2, 'X13', 2, 368, '', 2),
    (1, -2, 'X13', 3, 5, '"Scanner"' || char(2) || 'ERRORMSG' || char(2) || '2' || char(2) || '1' || char(2) ||
        '1' || char(2) || '', 3),
    (1, -2, 'X13', 4, 38, '', 4),
    (1, -2, 'X13', 5, 369, '', 5),
    (1, -2, 'X13', 6, 504, 'VAR(1)' || char(2) || 'VAR(2)', 6),
    (1, -2, 'S_(6)', 1, 33, 'CTRL(1)' || char(2) || '1' || char(2) || 'VAR(1)', 7),
    (1, -2, 'S_(6)', 2, 33, 'CTRL(2)' || char(2) || '1' || char(2) || 'VAR(2)', 8),
    (1, -2, 'X5', 1, 503, '', 9);
