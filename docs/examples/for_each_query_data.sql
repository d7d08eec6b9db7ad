-- The orders the FOR EACH example reads: Ann and Bob ordered more than 10.00.
CREATE TABLE "ORDERS" ("ORDNUM" NUMERIC, "CUSTOMER" TEXT, "AMOUNT" NUMERIC, M_SYN TEXT, PRIMARY KEY ("ORDNUM"));
INSERT INTO "ORDERS" VALUES (1, 'Ann', 12.5, 'Y'), (2, 'Bob', 40, 'Y'), (3, 'Cy', 7, 'Y');
