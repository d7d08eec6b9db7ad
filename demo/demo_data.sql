-- The data database of the demo project: one synchronised table.
CREATE TABLE "NOTES" ("NOTIDN" NUMERIC, "NOTTXT" TEXT, "NOTDAT" TEXT, M_SYN TEXT,
                      PRIMARY KEY ("NOTIDN"));

INSERT INTO NOTES (NOTIDN, NOTTXT, NOTDAT, M_SYN) VALUES
    (1, 'First note of the demo', '20240101', 'Y'),
    (2, 'A second note', '20240102', 'Y');
