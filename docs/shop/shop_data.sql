-- The walk-through project's data: the items table, empty. M_SYN keeps the
-- synchronisation flag of each row.
CREATE TABLE "ITEMS" ("ITMCOD" NUMERIC, "ITMNAM" TEXT, M_SYN TEXT, PRIMARY KEY ("ITMCOD"));
