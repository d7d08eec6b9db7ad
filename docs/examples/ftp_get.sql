-- An FTP get: the Fetch button connects to the server in txtHost and
-- txtPort as alice, fetches prices.csv from her home folder into
-- \prices.csv on the device (replacing it) and closes the connection; a
-- failure shows ERRORMSG and ends the list. Build it on top of
-- demo/schema.sql (docs/examples/README.md).

INSERT INTO MFPRJ (PRJIDF) VALUES ('PRICES');
INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('WVERSION', '4.1.0'), ('DEF_LANG', '1'), ('TER_TEDWDT', '240'), ('TER_TEDHGT', '320');

INSERT INTO MFPAG (PAGIDJ, PAGFPG, PAGTIT, PAGWDT, PAGHGT, PAGFSC, PAGHDD, PAGBCR, PAGXPS, PAGYPS,
                   PAGTBR, PAGSBR, PAGEVN)
VALUES (1, 1, 'Prices', 240, 320, 1, 1, '255255255', 0, 0, 0, 0, '');
INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (1, 1, 'Prices');

-- PGDDFV is an input's starting value.
INSERT INTO MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT,
                   PGDFOR, PGDPLN, PGDNOM, PGDBCR, PGDFNT, PGDFNS, PGDEVN, PGDTXT, PGDDFV, PGDBDR)
VALUES
    (1, 0, 1, 2, 20, 20, 140, 20, '1', '1', '1', 0, 'txtHost', '255255255', 'Tahoma', 9, '', '', '127.0.0.1', 1),
    (1, 0, 2, 2, 170, 20, 50, 20, '1', '1', '2', 0, 'txtPort', '255255255', 'Tahoma', 9, '', '', '21', 1),
    (1, 0, 3, 5, 20, 50, 100, 30, '1', '1', '3', 0, 'btnFetch', '200230210', 'Tahoma', 9, 'X1', 'Fetch', '', 1);

-- Action 109 takes ten pieces: host (text), port (number), user (text), the
-- password enciphered as a text expression (here "secret" with its quotes:
-- echo '"secret"' | build/app/wclient-project encipher), passive (2), the
-- connection kind (3 plain FTP, 2 FTP with explicit TLS) and four pieces
-- it does not use. Action 111 takes the remote file, the local file (both
-- texts, so quoted), overwrite (1 replaces a local file) and the transfer
-- type (2 ASCII, else binary). 114 closes the connection.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (1, 3, 'X1', 1, 109, 'CTRL(1)' || char(2) || 'CTRL(2)' || char(2) || '"alice"' || char(2) ||
        '0011500227001510021300198002210017200143' || char(2) || '2' || char(2) || '3' || char(2) || '' ||
        char(2) || '' || char(2) || '' || char(2) || '', 1),
    (1, 3, 'X1', 2, 368, '', 2),
    (1, 3, 'X1', 3, 5, '"Connect"' || char(2) || 'ERRORMSG' || char(2) || '2' || char(2) || '1' || char(2) ||
        '1' || char(2) || '', 3),
    (1, 3, 'X1', 4, 38, '', 4),
    (1, 3, 'X1', 5, 369, '', 5),
    (1, 3, 'X1', 6, 111, '"prices.csv"' || char(2) || '"\prices.csv"' || char(2) || '1' || char(2) || '1', 6),
    (1, 3, 'X1', 7, 368, '', 7),
    (1, 3, 'X1', 8, 5, '"Fetch"' || char(2) || 'ERRORMSG' || char(2) || '2' || char(2) || '1' || char(2) ||
        '1' || char(2) || '', 8),
    (1, 3, 'X1', 9, 369, '', 9),
    (1, 3, 'X1', 10, 114, '', 10);
