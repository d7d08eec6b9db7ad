-- The data database of the demo's speech project: the words its page
-- listens for.
CREATE TABLE WORDS (WRDTXT TEXT PRIMARY KEY);
INSERT INTO WORDS (WRDTXT) VALUES ('yes'), ('no'), ('stop');
