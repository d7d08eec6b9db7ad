-- Template of the terminal database Wendrel.wdb that a new build installs
-- beside the program: the terminal parameters (MFTER) and the database
-- synchronisation profiles (MFSYN). The terminal code COD is carried over
-- from the previous terminal database by the install, so the template has none.
CREATE TABLE MFTER (
    TERPAR TEXT,
    TERVAL TEXT,
    TERST3 TEXT
);

CREATE TABLE MFSYN (
    SYNNUM INTEGER,
    SYNDSC TEXT,
    SYNTIP INTEGER,
    SYNPRT TEXT,
    SYNBDR INTEGER,
    SYNPAR INTEGER,
    SYNDTB INTEGER,
    SYNSTB INTEGER,
    SYNFLX INTEGER,
    SYNTMO INTEGER,
    SYNTNT INTEGER,
    SYNTMW INTEGER,
    SYNREC TEXT,
    SYNALT TEXT,
    SYNNOM TEXT,
    SYNSRV TEXT,
    SYNTEL TEXT,
    SYNUSR TEXT,
    SYNPWD TEXT,
    SYNMPW TEXT,
    SYNCMG TEXT,
    SYNENC INTEGER
);
