-- The data database of an example that keeps no table of its own (the FTP
-- get, the scanner read): the client opens a project only with its .WDB,
-- and SQLite writes a file only once it holds something, so this gives the
-- empty database its first page.
PRAGMA user_version = 1;
