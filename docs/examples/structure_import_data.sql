-- The table the structure import fills, empty.
CREATE TABLE "ORDERS" ("ORDNUM" NUMERIC, "CUSTOMER" TEXT, "AMOUNT" NUMERIC, M_SYN TEXT, PRIMARY KEY ("ORDNUM"));
