-- The demo project: a start page with labels and buttons, a second page
-- whose texts follow the language of the project (two languages), and a
-- customers page that lists, looks up and shows the customers of the data
-- database (demo_data.sql) with a table of the selected customer's orders
-- below the details (the page scrolls to it), an order-lines page whose
-- looper repeats a small layout for every order line with a quantity input,
-- a signature page with a draw control, and a page that shows the labels
-- of an external barcode scanner on a serial port. Layout in design units
-- of 240 x 320.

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
    ('CURRENCY_DECIMAL_PLACES', '2'),
    -- The input dialogs' look: background, fonts, and keys drawn as
    -- bevelled pictures that sink while pressed.
    ('KB_BACK_COLOR', '220225235'),
    ('KB_IPT_FONT', 'Tahoma'),
    ('KB_IPT_FSIZ', '12'),
    ('KB_IPT_FPROP', '2'),
    ('KB_IPT_BORD', '1'),
    ('KB_BTN_FONT', 'Tahoma'),
    ('KB_BTN_FSIZ', '9'),
    ('KB_BTN_FPROP', '0'),
    ('KB_BTN_FCOLOR', '020040100'),
    ('KB_BTN_BCOLOR', '200210230'),
    ('KB_BTN_TYPE', '3');

INSERT INTO MFPAG (PAGIDJ, PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS,
                   PAGXPS, PAGYPS, PAGBCR, PAGHDD, PAGBIM, PAGEVN, PAGVSC, PAGHSC,
                   PAGTBR, PAGSBR)
VALUES
    (1, 1, 240, 320, 'Welcome page', 1, 'WClient demo', 0, 0, 0, '235240250', 1, 0,
     '', 0, 0, 0, 0),
    (2, 1, 240, 320, 'Second page', 0, 'Second page', 0, 0, 0, '250245230', 1, 0,
     '', 0, 0, 0, 0),
    -- The customers page fills its list and the details when it opens (X4);
    -- it is taller than the screen and scrolls down to the orders. Its
    -- vertical scroll bar takes 13 units on the right, so its controls end
    -- at 223.
    (3, 1, 240, 440, 'Customers', 0, 'Customers', 0, 0, 0, '245245240', 1, 0,
     'X4', 1, 0, 0, 0),
    -- The order lines fill their looper when the page opens (X4).
    (4, 1, 240, 320, 'Order lines', 0, 'Order lines', 0, 0, 0, '245245240', 1, 0,
     'X4', 0, 0, 0, 0),
    (5, 1, 240, 320, 'Signature', 0, 'Signature', 0, 0, 0, '245245240', 1, 0,
     '', 0, 0, 0, 0);

INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES
    (1, 1, 'WClient demo'),
    (2, 1, 'Second page'),
    (3, 1, 'Customers'),
    (4, 1, 'Order lines'),
    (5, 1, 'Signature');

-- Labels (type 1) and buttons (type 5) of every page. PGDFOR orders the
-- controls as text: the build order, the tab order and the order in which a
-- refresh looks values up.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDFOR,
                   PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDBDR, PGDWRP)
VALUES
    (1, 1, 1, 10, 16, 220, 28, '1', '1', 'Tahoma', 12, '020040100', 4, 1, '-1', '1',
     'Welcome to WClient for Linux', 0, 'lblTitle', '', 0, 0),
    (1, 2, 1, 10, 56, 220, 80, '1', '1', 'Tahoma', 9, '000000000', 0, 0, '-1', '2',
     'This demo project was built from SQL text. Its buttons run action lists of the project; Customers shows the tables of its data database.',
     0, 'lblIntro', '', 0, 1),
    (1, 5, 5, 30, 150, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 4, 1, '200230210', '3',
     'Customers', 0, 'btnCustomers', 'X1', 1, 0),
    (1, 3, 5, 30, 200, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200210230', '4',
     'Next page', 0, 'btnNext', 'X1', 1, 0),
    (1, 4, 5, 30, 250, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200210230', '5',
     'Exit', 0, 'btnExit', 'X1', 1, 0),
    (1, 6, 5, 30, 288, 180, 26, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200230210', '6',
     'Order lines', 0, 'btnOrderLines', 'X1', 1, 0),
    (2, 1, 1, 10, 16, 220, 28, '1', '1', 'Tahoma', 12, '100040020', 4, 1, '-1', '1',
     'Second page', 0, 'lblTitle', '', 0, 0),
    (2, 2, 1, 10, 56, 220, 60, '1', '1', 'Tahoma', 9, '000000000', 0, 0, '-1', '2',
     'Choose a language: the pages opened afterwards show their texts in it.', 0, 'lblLanguage', '', 0, 1),
    (2, 3, 5, 30, 150, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '230220200', '3',
     'Português', 0, 'btnPortuguese', 'X1', 1, 0),
    (2, 4, 5, 30, 195, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '230220200', '4',
     'English', 0, 'btnEnglish', 'X1', 1, 0),
    (2, 5, 5, 30, 250, 180, 32, '1', '1', 'Tahoma', 10, '000000000', 4, 1, '230220200', '5',
     'Back', 0, 'btnBack', 'X1', 1, 0),
    -- Customers page: a title bar with a button that closes the page, and
    -- the captions of the detail fields.
    (3, 22, 1, 0, 0, 240, 24, '1', '1', 'Tahoma', 8, '255255255', 0, 1, '020040100', '10',
     '', 0, 'lblTitleBar', '', 0, 0),
    (3, 1, 1, 6, 4, 112, 18, '1', '1', 'Tahoma', 11, '255255255', 1, 1, '020040100', '11',
     'Customers', 0, 'lblTitle', '', 0, 0),
    -- Print writes the customer list to \customers.pdf under the device root.
    (3, 29, 5, 123, 2, 48, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200230210', '121',
     'Print', 0, 'btnPrint', 'X1', 1, 0),
    (3, 2, 5, 175, 2, 48, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200210230', '12',
     'Back', 0, 'btnBack', 'X1', 1, 0),
    (3, 4, 1, 4, 133, 58, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '13',
     'No.', 0, 'lblNumber', '', 0, 0),
    (3, 6, 1, 4, 155, 58, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '15',
     'Name', 0, 'lblName', '', 0, 0),
    (3, 8, 1, 4, 177, 58, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '17',
     'City', 0, 'lblCity', '', 0, 0),
    (3, 17, 1, 4, 199, 58, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '19',
     'Category', 0, 'lblCategory', '', 0, 0),
    (3, 10, 1, 4, 223, 58, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '22',
     'Phone', 0, 'lblPhone', '', 0, 0),
    (3, 12, 1, 4, 245, 58, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '24',
     'Credit limit', 0, 'lblCredit', '', 0, 0),
    (3, 14, 1, 148, 245, 40, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '26',
     'EUR', 0, 'lblCurrency', '', 0, 0),
    (3, 15, 1, 4, 267, 58, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '27',
     'Last visit', 0, 'lblVisit', '', 0, 0),
    -- Under the list: add the customer the fields show as a new row, save
    -- the fields into the customer of that number, delete that customer.
    (3, 26, 5, 4, 108, 70, 19, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200230210', '40',
     'Add', 0, 'btnAdd', 'X1', 1, 0),
    (3, 27, 5, 78, 108, 70, 19, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200230210', '41',
     'Save', 0, 'btnSave', 'X1', 1, 0),
    (3, 28, 5, 152, 108, 71, 19, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '230210200', '42',
     'Delete', 0, 'btnDelete', 'X1', 1, 0),
    -- Beside the last visit: exchange the changed rows with the office's
    -- communication server (profile SYN(1)) and show what came back.
    (3, 30, 5, 150, 264, 73, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '210225240', '43',
     'Synchronise', 0, 'btnSynchronise', 'X1', 1, 0),
    -- Order lines page: the title bar with Back, and below the looper a
    -- button that opens the signature page.
    (4, 2, 1, 0, 0, 240, 24, '1', '1', 'Tahoma', 8, '255255255', 0, 1, '020040100', '1',
     '', 0, 'lblTitleBar', '', 0, 0),
    (4, 3, 1, 6, 4, 170, 18, '1', '1', 'Tahoma', 11, '255255255', 1, 1, '020040100', '2',
     'Order lines', 0, 'lblTitle', '', 0, 0),
    (4, 4, 5, 186, 2, 50, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200210230', '3',
     'Back', 0, 'btnBack', 'X1', 1, 0),
    (4, 5, 5, 30, 284, 180, 28, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200230210', '5',
     'Sign', 0, 'btnSign', 'X1', 1, 0),
    -- Signature page: the title bar with Back, a hint, the draw control
    -- (below) and a button that erases what was drawn.
    (5, 2, 1, 0, 0, 240, 24, '1', '1', 'Tahoma', 8, '255255255', 0, 1, '020040100', '1',
     '', 0, 'lblTitleBar', '', 0, 0),
    (5, 3, 1, 6, 4, 170, 18, '1', '1', 'Tahoma', 11, '255255255', 1, 1, '020040100', '2',
     'Signature', 0, 'lblTitle', '', 0, 0),
    (5, 4, 5, 186, 2, 50, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200210230', '3',
     'Back', 0, 'btnBack', 'X1', 1, 0),
    (5, 5, 1, 10, 34, 220, 18, '1', '1', 'Tahoma', 9, '060060060', 0, 1, '-1', '4',
     'Sign in the box to confirm the order lines.', 0, 'lblHint', '', 0, 0),
    (5, 7, 5, 30, 250, 180, 28, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '230210200', '6',
     'Clear', 0, 'btnClear', 'X1', 1, 0);

-- The order lines (a looper, type 13): one cell of 240 x 36 units a row, in
-- one column scrolling down (PGDLOP 1, PGDNCP 1), filled by SQL (source kind
-- 3, an expression giving the statement); the current row is painted in
-- PGDSRB (PGDSLT 3). The row layout is the controls whose parent (PGDPID) is
-- the looper, placed within the cell; MFPTD maps the statement's columns to
-- them (PTDTCT the control, PTDIND the column counted from 1).
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDTOS, PGDSQA, PGDCWP, PGDCHP, PGDNCP, PGDLOP,
                   PGDSLT, PGDSRB)
VALUES
    (4, 10, 13, 0, 26, 240, 252, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '4',
     0, 'lprOrderLines', '', 3,
     '"Select ORDITM, CUSNAM || '' - '' || substr(ORDDAT, 7, 2) || ''/'' || substr(ORDDAT, 5, 2) || ''/'' || substr(ORDDAT, 1, 4), ORDQTY From ORDERS Inner Join CUSTOMERS On CUSIDN = ORDCUS Order By ORDCUS, ORDDAT"',
     240, 36, 1, 1, 3, '220230245');

-- The row layout: the item, the customer and date under it, and the
-- quantity as a whole-number input on the right.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDIPT, PGDDEC, PGDMXL, PGDSVR, PGDSLV, PGDPID)
VALUES
    (4, 11, 1, 6, 2, 160, 16, '1', '1', 'Tahoma', 9, '000000000', 1, 1, '-1', 0, '11',
     0, 'lblItem', '', 0, '', '', -1, -1, 10),
    (4, 12, 1, 6, 18, 160, 15, '1', '1', 'Tahoma', 7, '090090090', 0, 1, '-1', 0, '12',
     0, 'lblCustomer', '', 0, '', '', -1, -1, 10),
    (4, 13, 2, 160, 8, 52, 20, '1', '1', 'Tahoma', 9, '000000000', 0, 3, '255255255', 1, '13',
     0, 'txtQuantity', '', 2, '0', '6', -1, -1, 10);

INSERT INTO MFPTD (PTDIDC, PTDPAR, PTDORD, PTDTCT, PTDTPR, PTDIND) VALUES
    (10, 0, 1, 'CTRL(11)', 0, 1),
    (10, 0, 2, 'CTRL(12)', 0, 2),
    (10, 0, 3, 'CTRL(13)', 0, 3);

-- The signature (a draw control, type 7): strokes by hand in black on white.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN)
VALUES
    (5, 6, 7, 10, 58, 220, 180, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '5',
     0, 'drwSignature', '');

-- The customers list (type 8): filled by SQL (source kind 3, an expression
-- giving the statement; first column the text, second the key), drawn with
-- alternating row colours. Its value, the selected customer's id, goes to
-- VAR(2) (PGDSVR); a refresh selects the line of VAR(2) again (PGDLEP). A new
-- selection (X6) refreshes the values of the page.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDIPT, PGDSVR, PGDSLV, PGDTOS, PGDSQA, PGDOPT,
                   PGDLEP, PGDADS, PGDRHT, PGDORC, PGDERC, PGDSRB, PGDSTC)
VALUES
    (3, 3, 8, 4, 28, 219, 80, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '1',
     0, 'lstCustomers', 'X6', 2, 2, -1, 3,
     '"Select CUSNAM, CUSIDN From CUSTOMERS Order By CUSNAM"', 0,
     'VAR(2)', 1, 16, '255255255', '235240248', '020040100', '255255255');

-- The orders of the selected customer (a table, type 9): its columns come
-- from ORDERS (MFPTD PTDIDP and PTDSCI), the filter takes the customer's id
-- from VAR(2), the dates are shown DD/MM/YYYY and the amounts are summed in a
-- totals row. Drawn by the table itself (PGDADS 1) with alternating rows,
-- horizontal grid lines and a header in the page's title colours.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDBCR, PGDBDR, PGDFOR, PGDPLN,
                   PGDNOM, PGDEVN, PGDTOS, PGDSHD, PGDSFS, PGDSFC, PGDSFP, PGDSBC,
                   PGDFLT, PGDORB, PGDFVR, PGDADS, PGDRHT, PGDORC, PGDERC, PGDSRB,
                   PGDSTC, PGDSLT, PGDSGL, PGDLCR)
VALUES
    (3, 23, 9, 4, 316, 220, 120, '1', '1', 'Tahoma', 8, '000000000', '255255255', 1, '33', 0,
     'tblOrders', '', 2, 1, 8, '255255255', 1, '020040100',
     'ORDCUS = VAR(2)', 'ORDDAT', '2.4', 1, 16, '255255255', '235240248', '020040100',
     '255255255', 1, 2, '200205215');

INSERT INTO MFPTD (PTDIDC, PTDPAR, PTDORD, PTDIDP, PTDSCI, PTDTXT, PTDWDT, PTDALI, PTDIPT,
                   PTDIND, PTDVSB, PTDRND, PTDMKV, PTDMSK, PTDCAL, PTDCAT)
VALUES
    (23, 0, 1, 'ORDERS', 'ORDDAT', 'Date', 56, 1, 3, 1, 1, NULL, 'YYYYMMDD', 'DD/MM/YYYY', '7', 'Total'),
    (23, 0, 2, 'ORDERS', 'ORDITM', 'Item', 84, 1, 1, 2, 1, NULL, '', '', '0', ''),
    (23, 0, 3, 'ORDERS', 'ORDQTY', 'Qty', 26, 3, 2, 3, 1, 0, '', '', '0', ''),
    (23, 0, 4, 'ORDERS', 'ORDAMT', 'Amount', 50, 3, 2, 4, 1, 2, '', '', '2', '');

-- Inputs (type 2). Each detail input looks its value up in CUSTOMERS: the
-- column PGDDFD of the row whose key column PGDSFD equals the expression
-- PGDLEP, and the row actions write it back into the column PGDTFD of the
-- table PGDTID. Value types: 1 text, 2 number (PGDDEC decimals), 3 date shown by
-- the mask PGDMSK and kept in the value format PGDMKV. The read-only number
-- input starts at customer 1 (its default fills VAR(2) when the page is
-- built) and then shows VAR(2); a number typed into it names the customer
-- that Add creates, Save changes or Delete removes. The hidden input keeps the customer's
-- category code in VAR(3) for the combo box and the picture; it comes before
-- them in PGDFOR order so that a refresh looks it up first. PGDSVR and
-- PGDSLV -1: the value goes to no VAR(n) and no LVAR(n). The credit limit
-- and the last visit ask for their values in the input dialogs: a tap on
-- the credit limit opens the numeric keypad, on the last visit the calendar
-- (their click, X1, runs action 39 on themselves; see the action lists).
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDIPT, PGDDEC, PGDMSK, PGDMKV, PGDMXL, PGDDFV,
                   PGDSVR, PGDSLV, PGDSID, PGDSFD, PGDDFD, PGDLEP, PGDTID, PGDTFD)
VALUES
    (3, 5, 2, 64, 130, 40, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 3, '235235235', 1, '14',
     0, 'txtNumber', '', 2, '0', '', '', '', '1', 2, -1, '', '', '', 'VAR(2)', 'CUSTOMERS', 'CUSIDN'),
    (3, 7, 2, 64, 152, 114, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '16',
     0, 'txtName', '', 1, '', '', '', '40', '', -1, -1, 'CUSTOMERS', 'CUSIDN', 'CUSNAM', 'VAR(2)', 'CUSTOMERS', 'CUSNAM'),
    (3, 9, 2, 64, 174, 114, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '18',
     0, 'txtCity', '', 1, '', '', '', '30', '', -1, -1, 'CUSTOMERS', 'CUSIDN', 'CUSCTY', 'VAR(2)', 'CUSTOMERS', 'CUSCTY'),
    (3, 11, 2, 64, 220, 114, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '23',
     0, 'txtPhone', '', 1, '', '', '', '20', '', -1, -1, 'CUSTOMERS', 'CUSIDN', 'CUSPHN', 'VAR(2)', 'CUSTOMERS', 'CUSPHN'),
    (3, 13, 2, 64, 242, 80, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 3, '255255255', 1, '25',
     0, 'txtCredit', 'X1', 2, '2', '', '', '', '', -1, -1, 'CUSTOMERS', 'CUSIDN', 'CUSCRL', 'VAR(2)', 'CUSTOMERS', 'CUSCRL'),
    (3, 16, 2, 64, 264, 80, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '28',
     0, 'txtLastVisit', 'X1', 3, '', 'DD/MM/YYYY', 'YYYYMMDD', '', '', -1, -1,
     'CUSTOMERS', 'CUSIDN', 'CUSLVD', 'VAR(2)', 'CUSTOMERS', 'CUSLVD'),
    (3, 20, 2, 196, 0, 40, 18, '0', '2', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '31',
     0, 'txtCategoryCode', '', 1, '', '', '', '', '', 3, -1, 'CUSTOMERS', 'CUSIDN', 'CUSCAT', 'VAR(2)', '', '');

-- The category combo box (type 6): "(none)" from the possible answers
-- (MFPGR, answers mode 2: before the rows), then the rows of the table
-- CATEGORIES (source kind 2): text column CATNAM, key column CATCOD. Its
-- value is the category code of the customer, VAR(3). The open list is 90
-- units high.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDIPT, PGDSVR, PGDSLV, PGDTOS, PGDCTB, PGDCCL,
                   PGDSFD, PGDOPT, PGDLEP, PGDELH, PGDTID, PGDTFD)
VALUES
    (3, 18, 6, 64, 196, 159, 20, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '21',
     0, 'cboCategory', '', 1, -1, -1, 2, 'CATEGORIES', 'CATNAM', 'CATCOD', 2, 'VAR(3)', 90,
     'CUSTOMERS', 'CUSCAT');

INSERT INTO MFPGR (PGRIDJ, PGRIDC, PGRPOS, PGRRSP, PGRSCR) VALUES
    (3, 18, 1, '', '(none)');

-- The check box (type 3) shows whether the customer is active: CUSACT
-- looked up like the inputs' values (1 checked, 0 not).
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDTXT, PGDSTP, PGDIPT, PGDSVR, PGDSLV,
                   PGDSID, PGDSFD, PGDDFD, PGDLEP, PGDTID, PGDTFD)
VALUES
    (3, 19, 3, 64, 290, 159, 20, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '-1', 0, '29',
     0, 'chkActive', '', 'Active customer', 1, 2, -1, -1,
     'CUSTOMERS', 'CUSIDN', 'CUSACT', 'VAR(2)', 'CUSTOMERS', 'CUSACT');

-- The picture (type 11) of the customer's category: the file named by
-- CATPIC of the category VAR(3), from the project folder, fitted to the
-- control with its aspect kept (PGDSTP 3).
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDSTP, PGDTPM, PGDSID, PGDSFD, PGDDFD, PGDLEP)
VALUES
    (3, 21, 11, 183, 130, 40, 40, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '-1', 0, '32',
     0, 'imgCategory', '', 3, 1, 'CATEGORIES', 'CATCOD', 'CATPIC', 'VAR(3)');

INSERT INTO MFVAR (VARIDV, VARNOM) VALUES
    (2, 'CUSTOMER_ID'),
    (3, 'CUSTOMER_CATEGORY');

-- Action lists. Parameters are separated by U+0002; text literals are quoted.
--   1 open a page, 7/8/9 insert, update and delete the page's record in a
--   table, 16 end the project, 21 refresh the page (list mode, refresh
--   values when 1, fill mode), 23 close the page, 280 switch the project's
--   language.
-- The PDF printer of the Print button.
INSERT INTO MFPRT (PRTNUM, PRTNOM, PRTPRT, PRTCTP, PRTCOM, PRTBDR, PRTDTB, PRTSTB, PRTPAR, PRTSRV, PRTTMW,
                   PRTMIS, PRTACL)
VALUES (1, 'PDF file', '-7', '2', '', '', '', '', '', '', '', '', '');

INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (1, 5, 'X1', 1, 1, 'FORM(3)', 101),
    (1, 3, 'X1', 1, 1, 'FORM(2)', 102),
    (1, 4, 'X1', 1, 16, '', 103),
    (2, 3, 'X1', 1, 280, '2', 202),
    (2, 4, 'X1', 1, 280, '1', 204),
    (2, 5, 'X1', 1, 23, '', 205),
    -- Opening: fill every list and look every value up.
    (3, -2, 'X4', 1, 21, '1' || char(2) || '1' || char(2) || '0', 301),
    -- Another customer: the lists stay, the values are looked up again and
    -- the orders' table is filled for that customer.
    (3, 3, 'X6', 1, 21, '0' || char(2) || '1' || char(2) || '0', 302),
    (3, 3, 'X6', 2, 24, 'CTRL(23)' || char(2) || '1' || char(2) || '0' || char(2) || '0', 304),
    (3, 2, 'X1', 1, 23, '', 303),
        -- Add, Save and Delete write the record, then fill the list again.
    (3, 26, 'X1', 1, 7, 'TBL(CUSTOMERS)', 305),
    (3, 26, 'X1', 2, 21, '1' || char(2) || '1' || char(2) || '0', 306),
    (3, 27, 'X1', 1, 8, 'TBL(CUSTOMERS)', 307),
    (3, 27, 'X1', 2, 21, '1' || char(2) || '1' || char(2) || '0', 308),
    -- After a delete the list's first customer is selected (action 45, by
    -- position, which runs no event) and its values and orders looked up,
    -- so the page shows no number of a customer that is gone.
    (3, 28, 'X1', 1, 9, 'TBL(CUSTOMERS)', 309),
    (3, 28, 'X1', 2, 21, '1' || char(2) || '1' || char(2) || '0', 310),
    (3, 28, 'X1', 3, 45, 'CTRL(3)' || char(2) || '2' || char(2) || '1', 319),
    (3, 28, 'X1', 4, 21, '0' || char(2) || '1' || char(2) || '0', 320),
    (3, 28, 'X1', 5, 24, 'CTRL(23)' || char(2) || '1' || char(2) || '0' || char(2) || '0', 321),
    -- Synchronise: action 3 by files with the exchange through SYN(1), shown;
    -- the changed customers go out (U+0004 between tables, U+0005 between a
    -- table and its value) and the customers the server sends come back;
    -- then the list is filled again.
    (3, 30, 'X1', 1, 3, '1' || char(2) || 'SYN(1)' || char(2) || '0' || char(2) ||
     'CUSTOMERS' || char(5) || 'S' || char(2) || 'CUSTOMERS' || char(5) || '1' || char(5) || '0' || char(2) ||
     '' || char(2) || '""', 312),
    -- Without an answer from the server (no server running, as in the tour)
    -- a message says so; the changed rows stay unsent for the next run.
    (3, 30, 'X1', 2, 368, '', 313),
    (3, 30, 'X1', 3, 5, '"Synchronise"' || char(2) ||
     '"The server did not answer. The changed customers are kept and go with the next synchronisation."' ||
     char(2) || '0' || char(2) || '0' || char(2) || '0' || char(2) || '', 314),
    (3, 30, 'X1', 4, 369, '', 315),
    (3, 30, 'X1', 5, 21, '1' || char(2) || '1' || char(2) || '0', 316),
    -- The credit limit on the numeric keypad: from 0 to 100000 with two
    -- decimals, no sign key; the last visit on the calendar, in and out as
    -- YYYYMMDD, the input's value format (the pieces are those of the sales
    -- page's inputs, below).
    (3, 13, 'X1', 1, 39, '2' || char(2) || '0' || char(2) || '100000' || char(2) || '2' || char(2) ||
     'CTRL(13)' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' ||
     char(2) || '0' || char(2) || '' || char(2) || '"Credit limit"' || char(2) || '', 317),
    (3, 16, 'X1', 1, 39, '3' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) ||
     'CTRL(16)' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' ||
     char(2) || '' || char(2) || '' || char(2) || '"Last visit"' || char(2) || '', 318),
    -- Print: the template customers.txt of the project folder with the PDF
    -- profile PRT(1), into \customers.pdf.
    (3, 29, 'X1', 1, 4, 'PRT(1)' || char(2) || '"customers.txt"' || char(2) || '"\customers.pdf"' || char(2) ||
     '' || char(2) || '0' || char(2) || '' || char(2) || '"Customers"' || char(2) || '0' || char(2) || '' ||
     char(2) || '', 311),
    (1, 6, 'X1', 1, 1, 'FORM(4)', 104),
    -- Opening: fill the looper with the order lines.
    (4, -2, 'X4', 1, 21, '1' || char(2) || '1' || char(2) || '0', 401),
    (4, 4, 'X1', 1, 23, '', 402),
    (4, 5, 'X1', 1, 1, 'FORM(5)', 403),
    (5, 4, 'X1', 1, 23, '', 501),
    -- 14 erases the draw control: the whole picture when the box is 0, 0, 0, 0.
    (5, 7, 'X1', 1, 14, 'CTRL(6)' || char(2) || '0' || char(2) || '0' || char(2) || '0' || char(2) || '0', 502);

-- Labels: language 1 English, language 2 Portuguese.
INSERT INTO MFLBL (LBLIDR, LBLIDL, LBLVAL, LBLFLD, LBLIDJ, LBLIDC, LBLPTD, LBLPGR, LBLPLN) VALUES
    (1, 1, 'WClient demo', 'PAGTIT', 1, 0, 0, 0, -1),
    (2, 1, 'Second page', 'PAGTIT', 2, 0, 0, 0, -1),
    (3, 1, 'Welcome to WClient for Linux', 'PGDTXT', 1, 1, 0, 0, -1),
    (4, 1, 'Next page', 'PGDTXT', 1, 3, 0, 0, -1),
    (5, 1, 'Exit', 'PGDTXT', 1, 4, 0, 0, -1),
    (6, 1, 'Second page', 'PGDTXT', 2, 1, 0, 0, -1),
    (7, 1, 'Choose a language: the pages opened afterwards show their texts in it.', 'PGDTXT', 2, 2, 0, 0, -1),
    (8, 1, 'Back', 'PGDTXT', 2, 5, 0, 0, -1),
    (9, 1, 'WClient demo', 'PLNTIT', 1, 0, 0, 0, 1),
    (10, 1, 'Second page', 'PLNTIT', 2, 0, 0, 0, 1),
    (11, 2, 'Demonstração WClient', 'PAGTIT', 1, 0, 0, 0, -1),
    (12, 2, 'Segunda página', 'PAGTIT', 2, 0, 0, 0, -1),
    (13, 2, 'Bem-vindo ao WClient para Linux', 'PGDTXT', 1, 1, 0, 0, -1),
    (14, 2, 'Página seguinte', 'PGDTXT', 1, 3, 0, 0, -1),
    (15, 2, 'Sair', 'PGDTXT', 1, 4, 0, 0, -1),
    (16, 2, 'Segunda página', 'PGDTXT', 2, 1, 0, 0, -1),
    (17, 2, 'Escolha uma língua: as páginas abertas depois mostram os textos nela.', 'PGDTXT', 2, 2, 0, 0, -1),
    (18, 2, 'Voltar', 'PGDTXT', 2, 5, 0, 0, -1),
    (19, 2, 'Demonstração WClient', 'PLNTIT', 1, 0, 0, 0, 1),
    (20, 2, 'Segunda página', 'PLNTIT', 2, 0, 0, 0, 1),
    (21, 1, 'Customers', 'PGDTXT', 1, 5, 0, 0, -1),
    (22, 2, 'Clientes', 'PGDTXT', 1, 5, 0, 0, -1),
    (23, 1, 'Customers', 'PAGTIT', 3, 0, 0, 0, -1),
    (24, 2, 'Clientes', 'PAGTIT', 3, 0, 0, 0, -1),
    (25, 1, 'Customers', 'PGDTXT', 3, 1, 0, 0, -1),
    (26, 2, 'Clientes', 'PGDTXT', 3, 1, 0, 0, -1),
    (27, 1, 'Back', 'PGDTXT', 3, 2, 0, 0, -1),
    (28, 2, 'Voltar', 'PGDTXT', 3, 2, 0, 0, -1),
    (29, 1, 'Customers', 'PLNTIT', 3, 0, 0, 0, 1),
    (30, 2, 'Clientes', 'PLNTIT', 3, 0, 0, 0, 1),
    (31, 1, 'No.', 'PGDTXT', 3, 4, 0, 0, -1),
    (32, 2, 'N.º', 'PGDTXT', 3, 4, 0, 0, -1),
    (33, 1, 'Name', 'PGDTXT', 3, 6, 0, 0, -1),
    (34, 2, 'Nome', 'PGDTXT', 3, 6, 0, 0, -1),
    (35, 1, 'City', 'PGDTXT', 3, 8, 0, 0, -1),
    (36, 2, 'Cidade', 'PGDTXT', 3, 8, 0, 0, -1),
    (37, 1, 'Category', 'PGDTXT', 3, 17, 0, 0, -1),
    (38, 2, 'Categoria', 'PGDTXT', 3, 17, 0, 0, -1),
    (39, 1, 'Phone', 'PGDTXT', 3, 10, 0, 0, -1),
    (40, 2, 'Telefone', 'PGDTXT', 3, 10, 0, 0, -1),
    (41, 1, 'Credit limit', 'PGDTXT', 3, 12, 0, 0, -1),
    (42, 2, 'Crédito', 'PGDTXT', 3, 12, 0, 0, -1),
    (43, 1, 'Last visit', 'PGDTXT', 3, 15, 0, 0, -1),
    (44, 2, 'Última visita', 'PGDTXT', 3, 15, 0, 0, -1),
    (45, 1, 'Active customer', 'PGDTXT', 3, 19, 0, 0, -1),
    (46, 2, 'Cliente ativo', 'PGDTXT', 3, 19, 0, 0, -1),
    -- The fixed value "(none)" of the category combo box (answer 1).
    (47, 1, '(none)', 'PGRSCR', 3, 18, 0, 1, -1),
    (48, 2, '(nenhuma)', 'PGRSCR', 3, 18, 0, 1, -1),
    (49, 1, 'Add', 'PGDTXT', 3, 26, 0, 0, -1),
    (50, 2, 'Novo', 'PGDTXT', 3, 26, 0, 0, -1),
    (51, 1, 'Save', 'PGDTXT', 3, 27, 0, 0, -1),
    (52, 2, 'Gravar', 'PGDTXT', 3, 27, 0, 0, -1),
    (53, 1, 'Delete', 'PGDTXT', 3, 28, 0, 0, -1),
    (54, 2, 'Apagar', 'PGDTXT', 3, 28, 0, 0, -1),
    (55, 1, 'Order lines', 'PGDTXT', 1, 6, 0, 0, -1),
    (56, 2, 'Linhas de encomenda', 'PGDTXT', 1, 6, 0, 0, -1),
    (57, 1, 'Order lines', 'PAGTIT', 4, 0, 0, 0, -1),
    (58, 2, 'Linhas de encomenda', 'PAGTIT', 4, 0, 0, 0, -1),
    (59, 1, 'Order lines', 'PGDTXT', 4, 3, 0, 0, -1),
    (60, 2, 'Linhas de encomenda', 'PGDTXT', 4, 3, 0, 0, -1),
    (61, 1, 'Back', 'PGDTXT', 4, 4, 0, 0, -1),
    (62, 2, 'Voltar', 'PGDTXT', 4, 4, 0, 0, -1),
    (63, 1, 'Sign', 'PGDTXT', 4, 5, 0, 0, -1),
    (64, 2, 'Assinar', 'PGDTXT', 4, 5, 0, 0, -1),
    (65, 1, 'Signature', 'PAGTIT', 5, 0, 0, 0, -1),
    (66, 2, 'Assinatura', 'PAGTIT', 5, 0, 0, 0, -1),
    (67, 1, 'Signature', 'PGDTXT', 5, 3, 0, 0, -1),
    (68, 2, 'Assinatura', 'PGDTXT', 5, 3, 0, 0, -1),
    (69, 1, 'Back', 'PGDTXT', 5, 4, 0, 0, -1),
    (70, 2, 'Voltar', 'PGDTXT', 5, 4, 0, 0, -1),
    (71, 1, 'Sign in the box to confirm the order lines.', 'PGDTXT', 5, 5, 0, 0, -1),
    (72, 2, 'Assine na caixa para confirmar as linhas.', 'PGDTXT', 5, 5, 0, 0, -1),
    (73, 1, 'Clear', 'PGDTXT', 5, 7, 0, 0, -1),
    (74, 2, 'Limpar', 'PGDTXT', 5, 7, 0, 0, -1),
    (75, 1, 'Order lines', 'PLNTIT', 4, 0, 0, 0, 1),
    (76, 2, 'Linhas de encomenda', 'PLNTIT', 4, 0, 0, 0, 1),
    (77, 1, 'Signature', 'PLNTIT', 5, 0, 0, 0, 1),
    (78, 2, 'Assinatura', 'PLNTIT', 5, 0, 0, 0, 1),
    (79, 1, 'Synchronise', 'PGDTXT', 3, 30, 0, 0, -1),
    (80, 2, 'Sincronizar', 'PGDTXT', 3, 30, 0, 0, -1);

-- The tables of the data database with their columns. TBCTYP: 1 text,
-- 2 number, 4 date (kept as TBCMSK says); TBCKEY marks the key.
INSERT INTO MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) VALUES
    (1, 'NOTES', 0, 'Y'),
    (2, 'CUSTOMERS', 0, 'Y'),
    (3, 'CATEGORIES', 0, 'Y'),
    (4, 'ORDERS', 0, 'Y');
INSERT INTO MFTBC (TBCIDO, TBCCOL, TBCTYP, TBCSIZ, TBCDEC, TBCKEY, TBCORD, TBCMSK, TBCTPD, TBCTPC, TBCSYN) VALUES
    (1, 'NOTIDN', 2, 10, 0, 1, 1, '', 1, 1, 'Y'),
    (1, 'NOTTXT', 1, 100, 0, 0, 2, '', 1, 1, 'Y'),
    (1, 'NOTDAT', 4, 8, 0, 0, 3, 'YYYYMMDD', 1, 1, 'Y'),
    (2, 'CUSIDN', 2, 10, 0, 1, 1, '', 1, 1, 'Y'),
    (2, 'CUSNAM', 1, 40, 0, 0, 2, '', 1, 1, 'Y'),
    (2, 'CUSCTY', 1, 30, 0, 0, 3, '', 1, 1, 'Y'),
    (2, 'CUSPHN', 1, 20, 0, 0, 4, '', 1, 1, 'Y'),
    (2, 'CUSCRL', 2, 12, 2, 0, 5, '', 1, 1, 'Y'),
    (2, 'CUSLVD', 4, 8, 0, 0, 6, 'YYYYMMDD', 1, 1, 'Y'),
    (2, 'CUSACT', 2, 1, 0, 0, 7, '', 1, 1, 'Y'),
    (2, 'CUSCAT', 1, 3, 0, 0, 8, '', 1, 1, 'Y'),
    (3, 'CATCOD', 1, 3, 0, 1, 1, '', 1, 1, 'Y'),
    (3, 'CATNAM', 1, 30, 0, 0, 2, '', 1, 1, 'Y'),
    (3, 'CATPIC', 1, 40, 0, 0, 3, '', 1, 1, 'Y'),
    (3, 'CATCLR', 1, 9, 0, 0, 4, '', 1, 1, 'Y'),
    (4, 'ORDIDN', 2, 10, 0, 1, 1, '', 1, 1, 'Y'),
    (4, 'ORDCUS', 2, 10, 0, 0, 2, '', 1, 1, 'Y'),
    (4, 'ORDDAT', 4, 8, 0, 0, 3, 'YYYYMMDD', 1, 1, 'Y'),
    (4, 'ORDITM', 1, 40, 0, 0, 4, '', 1, 1, 'Y'),
    (4, 'ORDQTY', 2, 6, 0, 0, 5, '', 1, 1, 'Y'),
    (4, 'ORDAMT', 2, 12, 2, 0, 6, '', 1, 1, 'Y');

-- The tables live in the device's own data database (profile 0), and every
-- column goes both ways (TBCTPD to the device, TBCTPC to the server).
INSERT INTO MFODB (ODBIDP, ODBTYP, ODBNUM) VALUES (0, 1, 0);

-- The synchronisation profile SYN(1): TCP/IP (3) to the office's
-- communication server on this machine, port 8210, without a network entry
-- to raise and without a password.
INSERT INTO MFSYN (SYNNUM, SYNDSC, SYNTIP, SYNPRT, SYNBDR, SYNPAR, SYNDTB, SYNSTB, SYNFLX, SYNTMO, SYNTNT,
                   SYNTMW, SYNREC, SYNALT, SYNNOM, SYNSRV, SYNTEL, SYNUSR, SYNPWD, SYNMPW, SYNCMG, SYNENC)
VALUES (1, 'Office', 3, '8210', 0, 0, 8, 1, 0, 10, 1, 1, 'S', 'N', '', '127.0.0.1', '', '', '', '', '', 0);

INSERT INTO MFMLV (MLVIDL, MLVIDR, MLVTYP, MLVVAL) VALUES
    (1, 1, 1, 'Hello'),
    (2, 1, 1, 'Olá');

-- A page of sales by category and inputs that ask for their values in the
-- input dialogs: a tap on the amount opens the numeric keypad, on the note
-- the soft keyboard, on the date the calendar and on the time the time
-- picker (each input's click runs action 39 on itself). The date comes
-- back as YYYYMMDD, the value format of the date input, which shows it as
-- DD/MM/YYYY. The second page opens it; opening fills the chart.
INSERT INTO MFPAG (PAGIDJ, PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS,
                   PAGXPS, PAGYPS, PAGBCR, PAGHDD, PAGBIM, PAGEVN, PAGVSC, PAGHSC,
                   PAGTBR, PAGSBR)
VALUES (6, 1, 240, 320, 'Sales and dialogs', 0, 'Sales', 0, 0, 0, '245245240', 1, 0, 'X4', 0, 0, 0, 0);

INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (6, 1, 'Sales');

INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDFOR,
                   PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDBDR, PGDWRP)
VALUES
    (2, 6, 5, 30, 288, 180, 26, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '230220200', '6',
     'Sales and dialogs', 0, 'btnSales', 'X1', 1, 0),
    (6, 1, 1, 0, 0, 240, 24, '1', '1', 'Tahoma', 8, '255255255', 0, 1, '020040100', '1',
     '', 0, 'lblTitleBar', '', 0, 0),
    (6, 2, 1, 6, 4, 170, 18, '1', '1', 'Tahoma', 11, '255255255', 1, 1, '020040100', '2',
     'Sales by category', 0, 'lblTitle', '', 0, 0),
    (6, 3, 5, 186, 2, 50, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200210230', '3',
     'Back', 0, 'btnBack', 'X1', 1, 0),
    (6, 11, 1, 4, 210, 60, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '11',
     'Amount', 0, 'lblAmount', '', 0, 0),
    (6, 13, 1, 4, 236, 60, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '13',
     'Note', 0, 'lblNote', '', 0, 0),
    (6, 15, 1, 4, 262, 60, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '15',
     'Date', 0, 'lblDate', '', 0, 0),
    (6, 17, 1, 4, 288, 60, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '17',
     'Time', 0, 'lblTime', '', 0, 0);

-- The pie of the order amounts summed by the customers' category, in the
-- category's colour, with a legend.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDBCR, PGDFOR, PGDPLN, PGDNOM,
                   PGDEVN, PGDSTP, PGDTOS, PGDSQA)
VALUES
    (6, 5, 12, 4, 28, 232, 172, '1', '1', 'Tahoma', 8, '000000000', '255255255', '5', 0, 'chrSales',
     '', '1', 3,
     '"SELECT CATNAM, SUM(ORDAMT), CATCLR FROM ORDERS JOIN CUSTOMERS ON ORDCUS = CUSIDN ' ||
     'JOIN CATEGORIES ON CUSCAT = CATCOD GROUP BY CATNAM, CATCLR ORDER BY CATNAM"');

INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDIPT, PGDDEC, PGDMSK, PGDMKV, PGDMXL, PGDDFV,
                   PGDSVR, PGDSLV)
VALUES
    (6, 12, 2, 66, 208, 90, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 3, '255255255', 1, '12',
     0, 'txtAmount', 'X1', 2, '2', '', '', '', '', -1, -1),
    (6, 14, 2, 66, 234, 168, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '14',
     0, 'txtNote', 'X1', 1, '', '', '', '30', '', -1, -1),
    (6, 16, 2, 66, 260, 90, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '16',
     0, 'txtDate', 'X1', 3, '', 'DD/MM/YYYY', 'YYYYMMDD', '', '', -1, -1),
    (6, 18, 2, 66, 286, 90, 18, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '255255255', 1, '18',
     0, 'txtTime', 'X1', 1, '', '', '', '', '', -1, -1);

-- Action 39 pieces: kind, minimum, maximum, decimals, target, password,
-- letter case, (unused), width and height in percent, negatives, pattern,
-- caption, multi-line.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (2, 6, 'X1', 1, 1, 'FORM(6)', 206),
    (6, 3, 'X1', 1, 23, '', 601),
    -- Opening fills the chart.
    (6, -2, 'X4', 1, 21, '1' || char(2) || '1' || char(2) || '0', 606),
    (6, 12, 'X1', 1, 39, '2' || char(2) || '0' || char(2) || '100000' || char(2) || '2' || char(2) ||
     'CTRL(12)' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' ||
     char(2) || '0' || char(2) || '' || char(2) || '"Amount"' || char(2) || '', 602),
    (6, 14, 'X1', 1, 39, '1' || char(2) || '' || char(2) || '30' || char(2) || '' || char(2) ||
     'CTRL(14)' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' ||
     char(2) || '' || char(2) || '' || char(2) || '"Note"' || char(2) || '', 603),
    (6, 16, 'X1', 1, 39, '3' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) ||
     'CTRL(16)' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' ||
     char(2) || '' || char(2) || '' || char(2) || '"Date"' || char(2) || '', 604),
    (6, 18, 'X1', 1, 39, '4' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) ||
     'CTRL(18)' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' || char(2) || '' ||
     char(2) || '' || char(2) || '"HH:MM"' || char(2) || '"Time"' || char(2) || '', 605);

-- The scanner page: an external barcode scanner on the serial port COM5:
-- (9600 baud, 8 data bits, no parity, one stop bit) whose labels end with a
-- carriage return. Opening connects it (action 409, kind 1) and asks for
-- scans into the label field (411); each label read while the page is open
-- is written into the field. Back closes the scanner (410) and the page. The
-- second page opens it; the tour feeds the port through a pseudo-terminal.
INSERT INTO MFPAG (PAGIDJ, PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS,
                   PAGXPS, PAGYPS, PAGBCR, PAGHDD, PAGBIM, PAGEVN, PAGVSC, PAGHSC,
                   PAGTBR, PAGSBR)
VALUES (7, 1, 240, 320, 'External scanner', 0, 'Scanner', 0, 0, 0, '245245240', 1, 0, 'X4', 0, 0, 0, 0);

INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (7, 1, 'Scanner');

INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDFOR,
                   PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDBDR, PGDWRP)
VALUES
    (2, 7, 5, 30, 118, 180, 26, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '230220200', '7',
     'Scanner', 0, 'btnScanner', 'X1', 1, 0),
    (7, 1, 1, 0, 0, 240, 24, '1', '1', 'Tahoma', 8, '255255255', 0, 1, '020040100', '1',
     '', 0, 'lblTitleBar', '', 0, 0),
    (7, 2, 1, 6, 4, 170, 18, '1', '1', 'Tahoma', 11, '255255255', 1, 1, '020040100', '2',
     'External scanner', 0, 'lblTitle', '', 0, 0),
    (7, 3, 5, 186, 2, 50, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200210230', '3',
     'Back', 0, 'btnBack', 'X1', 1, 0),
    (7, 4, 1, 10, 40, 220, 80, '1', '1', 'Tahoma', 9, '000000000', 0, 0, '-1', '4',
     'A barcode scanner on COM5: (9600 baud, 8 data bits, no parity) sends its labels ended by a carriage return. Each label read while this page is open appears below.',
     0, 'lblScannerIntro', '', 0, 1),
    (7, 5, 1, 10, 140, 60, 16, '1', '1', 'Tahoma', 8, '060060060', 0, 1, '-1', '5',
     'Label', 0, 'lblLabel', '', 0, 0);

INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDBDR, PGDFOR,
                   PGDPLN, PGDNOM, PGDEVN, PGDIPT, PGDDEC, PGDMSK, PGDMKV, PGDMXL, PGDDFV,
                   PGDSVR, PGDSLV)
VALUES
    (7, 6, 2, 70, 138, 160, 20, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '255255255', 1, '6',
     0, 'txtScanned', '', 1, '', '', '', '', '', -1, -1);

-- 409 pieces: kind (1 serial), terminator, background, port name (empty:
-- from the number), port number, baud index (7: 9600), data bits (2: 8),
-- stop bits, parity (1: none). 411: the data and type references.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (2, 7, 'X1', 1, 1, 'FORM(7)', 207),
    (7, -2, 'X4', 1, 409, '1' || char(2) || 'CHARACT(13)' || char(2) || '0' || char(2) || '' || char(2) ||
     '5' || char(2) || '7' || char(2) || '2' || char(2) || '1' || char(2) || '1', 701),
    (7, -2, 'X4', 2, 411, 'CTRL(6)' || char(2) || '', 702),
    (7, 3, 'X1', 1, 410, '', 703),
    (7, 3, 'X1', 2, 23, '', 704);

-- The speech page is a project of its own (demo/speech.sql), since speech
-- is set up when a project's first page opens; the second page's Speech
-- button switches to it (action 17), returning to the demo when it ends.
INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDFOR,
                   PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDBDR, PGDWRP)
VALUES
    (2, 8, 5, 30, 229, 180, 19, '1', '1', 'Tahoma', 9, '000000000', 0, 1, '230220200', '8',
     'Speech', 0, 'btnSpeech', 'X1', 1, 0);

INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (2, 8, 'X1', 1, 17, '"speech"' || char(2) || '1' || char(2) || '0', 208);
