-- The demo project: two pages with labels and buttons, a project variable
-- set when the first page opens, and the labels of two languages that the
-- second page switches between. Layout in design units of 240 x 320.

INSERT INTO MFPRJ (PRJIDF) VALUES ('DEMO');

INSERT INTO MFTER (TERPAR, TERVAL) VALUES
    ('WVERSION', '4.1.0'),
    ('DEF_LANG', '1'),
    ('GLOBAL_KEYWORD_STATE', '1'),
    ('TER_TEDWDT', '240'),
    ('TER_TEDHGT', '320'),
    ('TER_TEDUPB', '26'),
    ('TER_TEDLOB', '26'),
    ('APP_RESIZE', '3'),
    ('ROT_MOD', '2'),
    ('EVN_KEY', '2'),
    ('DECIMAL_SEPARATOR', '.'),
    ('CURRENCY_SYMBOL', 'EUR'),
    ('CURRENCY_DECIMAL_PLACES', '2');

INSERT INTO MFPAG (PAGIDJ, PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS,
                   PAGXPS, PAGYPS, PAGBCR, PAGHDD, PAGBIM, PAGEVN, PAGVSC, PAGHSC,
                   PAGTBR, PAGSBR)
VALUES
    (1, 1, 240, 320, 'Welcome page', 1, 'WClient demo', 0, 0, 0, '235240250', 1, 0,
     'X4', 0, 0, 0, 0),
    (2, 1, 240, 320, 'Second page', 0, 'Second page', 0, 0, 0, '250245230', 1, 0,
     '', 0, 0, 0, 0);

INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES
    (1, 1, 'WClient demo'),
    (2, 1, 'Second page');

-- Controls: 1 label, 5 button.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDFOR,
                   PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDBDR, PGDWRP)
VALUES
    (1, 1, 1, 10, 16, 220, 28, '1', '1', 'Tahoma', 12, '020040100', 4, 1, '-1', '1',
     'Welcome to WClient for Linux', 0, 'lblTitle', '', 0, 0),
    (1, 2, 1, 10, 56, 220, 80, '1', '1', 'Tahoma', 9, '000000000', 0, 0, '-1', '2',
     'This demo project was built from SQL text. Its buttons run action lists of the project.',
     0, 'lblIntro', '', 0, 1),
    (1, 3, 5, 30, 200, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 4, 1, '200210230', '3',
     'Next page', 0, 'btnNext', 'X1', 1, 0),
    (1, 4, 5, 30, 250, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200210230', '4',
     'Exit', 0, 'btnExit', 'X1', 1, 0),
    (2, 1, 1, 10, 16, 220, 28, '1', '1', 'Tahoma', 12, '100040020', 4, 1, '-1', '1',
     'Second page', 0, 'lblTitle', '', 0, 0),
    (2, 2, 1, 10, 56, 220, 60, '1', '1', 'Tahoma', 9, '000000000', 0, 0, '-1', '2',
     'The texts of this page follow the language of the project.', 0, 'lblLanguage', '', 0, 1),
    (2, 3, 5, 30, 150, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '230220200', '3',
     'Português', 0, 'btnPortuguese', 'X1', 1, 0),
    (2, 4, 5, 30, 195, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '230220200', '4',
     'English', 0, 'btnEnglish', 'X1', 1, 0),
    (2, 5, 5, 30, 250, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 4, 1, '230220200', '5',
     'Back', 0, 'btnBack', 'X1', 1, 0);

INSERT INTO MFVAR (VARIDV, VARNOM) VALUES (1, 'VISITOR');
INSERT INTO MFLVR (LVRIDJ, LVRIDV, LVRNOM) VALUES (2, 1, 'CHOSEN_LANGUAGE');

-- Action lists. Parameters are separated by U+0002; text literals are quoted.
--   1 open a page, 16 end the project, 23 close the page, 33 assign a value,
--   280 switch the project's language.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (1, -2, 'X4', 1, 33, 'VAR(1)' || char(2) || '1' || char(2) || '"guest"', 101),
    (1, 3, 'X1', 1, 1, 'FORM(2)', 102),
    (1, 4, 'X1', 1, 16, '', 103),
    (2, 3, 'X1', 1, 33, 'LVAR(1)' || char(2) || '0' || char(2) || '2', 201),
    (2, 3, 'X1', 2, 280, '2', 202),
    (2, 4, 'X1', 1, 33, 'LVAR(1)' || char(2) || '0' || char(2) || '1', 203),
    (2, 4, 'X1', 2, 280, '1', 204),
    (2, 5, 'X1', 1, 23, '', 205);

-- Labels: language 1 English, language 2 Portuguese.
INSERT INTO MFLBL (LBLIDR, LBLIDL, LBLVAL, LBLFLD, LBLIDJ, LBLIDC, LBLPTD, LBLPGR, LBLPLN) VALUES
    (1, 1, 'WClient demo', 'PAGTIT', 1, 0, 0, 0, -1),
    (2, 1, 'Second page', 'PAGTIT', 2, 0, 0, 0, -1),
    (3, 1, 'Welcome to WClient for Linux', 'PGDTXT', 1, 1, 0, 0, -1),
    (4, 1, 'Next page', 'PGDTXT', 1, 3, 0, 0, -1),
    (5, 1, 'Exit', 'PGDTXT', 1, 4, 0, 0, -1),
    (6, 1, 'Second page', 'PGDTXT', 2, 1, 0, 0, -1),
    (7, 1, 'The texts of this page follow the language of the project.', 'PGDTXT', 2, 2, 0, 0, -1),
    (8, 1, 'Back', 'PGDTXT', 2, 5, 0, 0, -1),
    (9, 1, 'WClient demo', 'PLNTIT', 1, 0, 0, 0, 1),
    (10, 1, 'Second page', 'PLNTIT', 2, 0, 0, 0, 1),
    (11, 2, 'Demonstração WClient', 'PAGTIT', 1, 0, 0, 0, -1),
    (12, 2, 'Segunda página', 'PAGTIT', 2, 0, 0, 0, -1),
    (13, 2, 'Bem-vindo ao WClient para Linux', 'PGDTXT', 1, 1, 0, 0, -1),
    (14, 2, 'Página seguinte', 'PGDTXT', 1, 3, 0, 0, -1),
    (15, 2, 'Sair', 'PGDTXT', 1, 4, 0, 0, -1),
    (16, 2, 'Segunda página', 'PGDTXT', 2, 1, 0, 0, -1),
    (17, 2, 'Os textos desta página seguem a língua do projeto.', 'PGDTXT', 2, 2, 0, 0, -1),
    (18, 2, 'Voltar', 'PGDTXT', 2, 5, 0, 0, -1),
    (19, 2, 'Demonstração WClient', 'PLNTIT', 1, 0, 0, 0, 1),
    (20, 2, 'Segunda página', 'PLNTIT', 2, 0, 0, 0, 1);

-- The data table of the data database.
INSERT INTO MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) VALUES (1, 'NOTES', 0, 'Y');
INSERT INTO MFTBC (TBCIDO, TBCCOL, TBCTYP, TBCSIZ, TBCDEC, TBCKEY, TBCORD, TBCTPD, TBCSYN) VALUES
    (1, 'NOTIDN', 2, 10, 0, 1, 1, 1, 'Y'),
    (1, 'NOTTXT', 1, 100, 0, 0, 2, 1, 'Y'),
    (1, 'NOTDAT', 4, 8, 0, 0, 3, 1, 'Y');

INSERT INTO MFMLV (MLVIDL, MLVIDR, MLVTYP, MLVVAL) VALUES
    (1, 1, 1, 'Hello'),
    (2, 1, 1, 'Olá');
