-- The data database of the demo project (.WDB): the notes, and the customers
-- with their categories that the customers page lists, looks up and edits,
-- and the customers' orders that its table shows.
-- Every table keeps the synchronisation flag M_SYN.
CREATE TABLE "NOTES" ("NOTIDN" NUMERIC, "NOTTXT" TEXT, "NOTDAT" TEXT, M_SYN TEXT,
                      PRIMARY KEY ("NOTIDN"));

INSERT INTO NOTES (NOTIDN, NOTTXT, NOTDAT, M_SYN) VALUES
    (1, 'First note of the demo', '20240101', 'Y'),
    (2, 'A second note', '20240102', 'Y');

-- Customer categories; CATPIC names the badge picture in the project folder.
CREATE TABLE "CATEGORIES" ("CATCOD" TEXT, "CATNAM" TEXT, "CATPIC" TEXT, "CATCLR" TEXT, M_SYN TEXT,
                           PRIMARY KEY ("CATCOD"));

INSERT INTO CATEGORIES (CATCOD, CATNAM, CATPIC, CATCLR, M_SYN) VALUES
    ('RET', 'Retail', 'cat_ret.png', '200080040', 'Y'),
    ('WHO', 'Wholesale', 'cat_who.png', '040110180', 'Y'),
    ('HOS', 'Hospitality', 'cat_hos.png', '150060150', 'Y'),
    ('EDU', 'Education', 'cat_edu.png', '030140080', 'Y'),
    ('GOV', 'Public sector', 'cat_gov.png', '090090100', 'Y');

-- Invented customers. Credit limits are decimals (euros and cents), last
-- visits dates as YYYYMMDD, CUSACT 1 for an active customer, CUSCAT a
-- category code.
CREATE TABLE "CUSTOMERS" ("CUSIDN" NUMERIC, "CUSNAM" TEXT, "CUSCTY" TEXT, "CUSPHN" TEXT,
                          "CUSCRL" NUMERIC, "CUSLVD" TEXT, "CUSACT" NUMERIC, "CUSCAT" TEXT, M_SYN TEXT,
                          PRIMARY KEY ("CUSIDN"));

INSERT INTO CUSTOMERS (CUSIDN, CUSNAM, CUSCTY, CUSPHN, CUSCRL, CUSLVD, CUSACT, CUSCAT, M_SYN) VALUES
    (1, 'Alder & Finch Bakery', 'Porto', '+351 220 410 118', 5000, '20241118', 1, 'RET', 'Y'),
    (2, 'Blue Harbour Fisheries', 'Aveiro', '+351 234 077 215', 12500, '20241203', 1, 'WHO', 'Y'),
    (3, 'Casa Verde Garden Centre', 'Braga', '+351 253 118 902', 3250.5, '20240927', 1, 'RET', 'Y'),
    (4, 'Delta Office Supplies', 'Lisboa', '+351 210 555 431', 8000, '20241029', 1, 'WHO', 'Y'),
    (5, 'Eastgate Pharmacy', 'Coimbra', '+351 239 402 667', 2000, '20240612', 0, 'RET', 'Y'),
    (6, 'Fernhill Primary School', 'Leiria', '+351 244 310 084', 1500, '20241105', 1, 'EDU', 'Y'),
    (7, 'Granite Valley Council', 'Viseu', '+351 232 900 150', 20000, '20240830', 1, 'GOV', 'Y'),
    (8, 'Harbourview Hotel', 'Faro', '+351 289 733 519', 9750.25, '20241210', 1, 'HOS', 'Y'),
    (9, 'Ironbridge Hardware', 'Guimarães', '+351 253 661 240', 4500, '20240315', 0, 'RET', 'Y'),
    (10, 'Juniper Café', 'Évora', '+351 266 218 377', 1200, '20241201', 1, 'HOS', 'Y'),
    (11, 'Kestrel Logistics', 'Setúbal', '+351 265 540 912', 15000, '20241122', 1, 'WHO', 'Y'),
    (12, 'Linden Public Library', 'Aveiro', '+351 234 381 006', 2500.75, '20240701', 1, 'GOV', 'Y');

-- Invented orders of the customers: dates as YYYYMMDD, amounts in euros.
CREATE TABLE "ORDERS" ("ORDIDN" NUMERIC, "ORDCUS" NUMERIC, "ORDDAT" TEXT, "ORDITM" TEXT,
                       "ORDQTY" NUMERIC, "ORDAMT" NUMERIC, M_SYN TEXT, PRIMARY KEY ("ORDIDN"));

INSERT INTO ORDERS (ORDIDN, ORDCUS, ORDDAT, ORDITM, ORDQTY, ORDAMT, M_SYN) VALUES
    (1, 1, '20241002', 'Rye loaves', 40, 96, 'Y'),
    (2, 1, '20241016', 'Sourdough starter', 5, 37.5, 'Y'),
    (3, 1, '20241118', 'Flour, 25 kg', 8, 152.8, 'Y'),
    (4, 2, '20240905', 'Ice, 100 kg', 12, 180, 'Y'),
    (5, 2, '20241011', 'Fish crates', 30, 262.5, 'Y'),
    (6, 2, '20241108', 'Nets, repaired', 2, 410, 'Y'),
    (7, 2, '20241203', 'Ice, 100 kg', 10, 150, 'Y'),
    (8, 3, '20240927', 'Seed trays', 60, 54, 'Y'),
    (9, 3, '20241020', 'Compost, 40 l', 25, 112.25, 'Y'),
    (10, 4, '20241029', 'Copy paper, A4', 50, 187.5, 'Y'),
    (11, 4, '20241112', 'Toner', 6, 294, 'Y'),
    (12, 5, '20240612', 'Shelf labels', 400, 36, 'Y'),
    (13, 6, '20241105', 'Exercise books', 300, 165, 'Y'),
    (14, 7, '20240830', 'Road salt', 20, 1280, 'Y'),
    (15, 8, '20241210', 'Bed linen sets', 24, 1152, 'Y'),
    (16, 8, '20241126', 'Towels', 80, 520, 'Y'),
    (17, 9, '20240315', 'Hinges', 120, 95.4, 'Y'),
    (18, 10, '20241201', 'Coffee, 1 kg', 12, 198, 'Y'),
    (19, 11, '20241122', 'Pallet wrap', 30, 141, 'Y'),
    (20, 12, '20240701', 'Book covers', 500, 75, 'Y');
