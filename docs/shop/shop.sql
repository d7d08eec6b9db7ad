-- The README's walk-through project: one page that writes an item into the
-- keyed data database (action 7) and reads it back into a read-only input.
-- Build it on top of demo/schema.sql (see README, "Your own project").

INSERT INTO MFPRJ (PRJIDF) VALUES ('SHOP');

-- DB_ENCRYPT_KEY: the data key "shop data key", enciphered as
-- `echo 'shop data key' | build/app/wclient-project encipher` prints it.
INSERT INTO MFTER (TERPAR, TERVAL) VALUES
    ('WVERSION', '4.1.0'),
    ('DEF_LANG', '1'),
    ('TER_TEDWDT', '240'),
    ('TER_TEDHGT', '320'),
    ('DB_ENCRYPT_KEY', '00196002160016100226001160022000153002250018400139001590021100211');

-- The first page (PAGFPG = 1).
INSERT INTO MFPAG (PAGIDJ, PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS,
                   PAGXPS, PAGYPS, PAGBCR, PAGHDD, PAGBIM, PAGEVN, PAGVSC, PAGHSC,
                   PAGTBR, PAGSBR)
VALUES (1, 1, 240, 320, 'Items', 1, 'Shop', 0, 0, 0, '245245240', 1, 0, '', 0, 0, 0, 0);
INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (1, 1, 'Shop');

-- Two inputs that the row actions write into ITEMS (PGDTID, PGDTFD), a Save
-- button, and a read-only input that looks the stored name up by the code
-- (PGDSID, PGDSFD, PGDDFD, the expression PGDLEP).
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDIPT, PGDDEC, PGDMSK, PGDMKV, PGDMXL, PGDDFV,
                   PGDSVR, PGDSLV, PGDSID, PGDSFD, PGDDFD, PGDLEP, PGDTID, PGDTFD)
VALUES
    (1, 1, 2, 20, 20, 60, 20, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '1',
     0, 'txtCode', '', 2, '0', '', '', '', '7', -1, -1, '', '', '', '', 'ITEMS', 'ITMCOD'),
    (1, 2, 2, 20, 50, 200, 20, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '2',
     0, 'txtName', '', 1, '', '', '', '40', 'First item', -1, -1, '', '', '', '', 'ITEMS', 'ITMNAM'),
    (1, 4, 2, 20, 130, 200, 20, '1', '2', 'Tahoma', 9, '000000000', 0, 1, '235235235', 1, '4',
     0, 'txtStored', '', 1, '', '', '', '40', '', -1, -1, 'ITEMS', 'ITMCOD', 'ITMNAM', 'CTRL(1)', '', '');
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDFOR,
                   PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDBDR, PGDWRP)
VALUES
    (1, 3, 5, 20, 85, 100, 30, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200230210', '3',
     'Save', 0, 'btnSave', 'X1', 1, 0);

-- Save: insert the page's record (action 7), say why when it failed, then
-- refresh the page so the read-only input looks the name up.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (1, 3, 'X1', 1, 7, 'TBL(ITEMS)', 1),
    (1, 3, 'X1', 2, 368, '', 2),
    (1, 3, 'X1', 3, 5, '"Save"' || char(2) || 'ERRORMSG' || char(2) || '2' || char(2) || '1' || char(2) || '1' ||
     char(2) || '', 3),
    (1, 3, 'X1', 4, 369, '', 4),
    (1, 3, 'X1', 5, 21, '1' || char(2) || '1' || char(2) || '0', 5);

-- The table's definition: without these rows a write fails with "The table
-- ... has no definition".
INSERT INTO MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) VALUES (1, 'ITEMS', 0, 'Y');
INSERT INTO MFTBC (TBCIDO, TBCCOL, TBCTYP, TBCSIZ, TBCDEC, TBCKEY, TBCORD, TBCMSK, TBCTPD, TBCTPC, TBCSYN) VALUES
    (1, 'ITMCOD', 2, 10, 0, 1, 1, '', 1, 1, 'Y'),
    (1, 'ITMNAM', 1, 40, 0, 0, 2, '', 1, 1, 'Y');
INSERT INTO MFODB (ODBIDP, ODBTYP, ODBNUM) VALUES (0, 1, 0);
