-- The tables of a project definition database (.WPR): project identity and
-- settings, pages and their controls, planes, possible answers, table-control
-- columns, the labels of every language, variable names, the action lists of
-- every event, the data tables with their columns, the database and
-- synchronisation profiles and the multi-language word lists.
-- Every value is read back as text; numbers are kept as numbers where the
-- client compares them in SQL.

CREATE TABLE MFPRJ (
    PRJIDF TEXT                        -- project identifier
);

CREATE TABLE MFTER (
    TERPAR TEXT,                       -- setting name
    TERVAL TEXT,                       -- its value
    TERST3 TEXT
);

CREATE TABLE MFPAG (
    PAGIDJ INTEGER,                    -- page id
    PAGFSC INTEGER,                    -- full screen (1)
    PAGWDT INTEGER, PAGHGT INTEGER,    -- layout-0 size
    PAGDSC TEXT,                       -- description
    PAGFPG INTEGER,                    -- first page of the project (1)
    PAGTIT TEXT,                       -- title
    PAGPOS INTEGER,                    -- centred (1)
    PAGXPS INTEGER, PAGYPS INTEGER,    -- layout-0 position
    PAGBCR TEXT,                       -- background colour
    PAGSQL TEXT,
    PAGIMG TEXT, PAGPTH TEXT,          -- background picture and its folder
    PAGBIX INTEGER, PAGBIY INTEGER, PAGBIW INTEGER, PAGBIH INTEGER,
    PAGHDD INTEGER,
    PAGBIM INTEGER,                    -- background picture mode
    PAGEVN TEXT,                       -- page event codes, separated by U+0002
    PAGXP2 INTEGER, PAGYP2 INTEGER, PAGWD2 INTEGER, PAGHG2 INTEGER,   -- layout 1
    PAGVSC INTEGER, PAGHSC INTEGER,    -- scroll bars (1)
    PAGTBR INTEGER, PAGSBR INTEGER     -- keeps the task bar, the input-panel bar (1)
);

CREATE TABLE MFPGD (
    PGDIDJ INTEGER,                    -- page id
    PGDIDC INTEGER,                    -- control id
    PGDTIP INTEGER,                    -- control type (1 label, 5 button, ...)
    PGDXPS INTEGER, PGDYPS INTEGER, PGDWDT INTEGER, PGDHGT INTEGER,
    PGDHDD TEXT,                       -- visible ("1")
    PGDEDT TEXT,                       -- "0" disabled, "2" read-only input
    PGDIM1 TEXT,
    PGDFNT TEXT, PGDFNS INTEGER, PGDFNC TEXT, PGDFNP INTEGER,   -- font and text colour
    PGDJTF INTEGER,                    -- alignment
    PGDFCR TEXT, PGDBCR TEXT,          -- line colour, background colour
    PGDSTP TEXT, PGDMSK TEXT, PGDDFV TEXT, PGDMNL TEXT, PGDMXL TEXT,
    PGDMNV TEXT, PGDMXV TEXT, PGDLHG INTEGER, PGDIPT INTEGER, PGDMND INTEGER,
    PGDFOR TEXT,                       -- build and tab order
    PGDTXT TEXT,                       -- caption
    PGDDSC TEXT, PGDFCE TEXT, PGDSVR INTEGER, PGDSID TEXT, PGDSFD TEXT,
    PGDDFD TEXT, PGDTID TEXT, PGDTFD TEXT, PGDPTH TEXT,
    PGDPLN INTEGER,                    -- plane (0: every plane)
    PGDNOM TEXT,                       -- control name
    PGDSHD INTEGER, PGDDEC TEXT, PGDSLV INTEGER,
    PGDEVN TEXT,                       -- event codes with actions, separated by U+0002
    PGDTOS INTEGER, PGDSQA TEXT, PGDOPT INTEGER, PGDCTB TEXT, PGDCCL TEXT,
    PGDORB TEXT, PGDFLT TEXT, PGDLEP TEXT, PGDIDP TEXT,
    PGDBDR INTEGER, PGDBDE INTEGER, PGDTPM INTEGER, PGDIM2 TEXT, PGDTPC TEXT,
    PGDLNS INTEGER, PGDIMX INTEGER, PGDIMY INTEGER,
    PGDXP2 INTEGER, PGDYP2 INTEGER, PGDWD2 INTEGER, PGDHG2 INTEGER,   -- layout 1
    PGDANE INTEGER, PGDATF INTEGER, PGDMKV TEXT, PGDFVR TEXT, PGDSGL INTEGER,
    PGDADS INTEGER, PGDRHT TEXT, PGDTPB INTEGER, PGDORC TEXT, PGDERC TEXT,
    PGDSRB TEXT, PGDSLT INTEGER, PGDDET INTEGER, PGDLCR TEXT, PGDSTC TEXT,
    PGDELH INTEGER, PGDIMW INTEGER, PGDIMH INTEGER, PGDITX INTEGER,
    PGDITY INTEGER, PGDITW INTEGER, PGDITH INTEGER, PGDRDC INTEGER,
    PGDCRP INTEGER, PGDCRL INTEGER,
    PGDPID INTEGER DEFAULT 0,          -- parent: 0 the page, else a looper
    PGDLOP INTEGER, PGDLOL INTEGER, PGDCWP INTEGER, PGDCWL INTEGER,
    PGDCHP INTEGER, PGDCHL INTEGER, PGDSFS INTEGER, PGDDBP TEXT,
    PGDTX1 TEXT, PGDTX0 TEXT, PGDBDC TEXT, PGDBSH TEXT,
    PGDNCP INTEGER, PGDNCL INTEGER, PGDHTX TEXT, PGDFS2 INTEGER,
    PGDWRP INTEGER, PGDSFC TEXT, PGDSFP INTEGER, PGDSBC TEXT, PGDACL TEXT
);

CREATE TABLE MFPLN (
    PLNIDJ INTEGER,                    -- page id
    PLNIDV INTEGER,                    -- plane number
    PLNTIT TEXT                        -- title shown while the plane is current
);

CREATE TABLE MFPGR (
    PGRIDJ INTEGER, PGRIDC INTEGER,    -- page and control
    PGRPOS INTEGER,                    -- position of the answer
    PGRRSP TEXT,                       -- key
    PGRSCR TEXT                        -- display text
);

CREATE TABLE MFPTD (
    PTDIDC INTEGER,                    -- table or looper control
    PTDPAR INTEGER DEFAULT 0,
    PTDORD INTEGER,                    -- column order
    PTDIDP TEXT, PTDSCI TEXT,          -- source table and column
    PTDLBL TEXT, PTDWDT INTEGER, PTDVAR TEXT, PTDALI INTEGER, PTDRND INTEGER,
    PTDTXT TEXT,                       -- header caption
    PTDCAL TEXT, PTDCAT TEXT, PTDLVR TEXT, PTDIND INTEGER, PTDIPT INTEGER,
    PTDMXL INTEGER, PTDMSK TEXT, PTDMKV TEXT, PTDMLT INTEGER, PTDVSB INTEGER,
    PTDSGN INTEGER, PTDTSP TEXT, PTDDSP TEXT, PTDRZS INTEGER, PTDSFX TEXT,
    PTDTPR TEXT, PTDTCT TEXT
);

CREATE TABLE MFLBL (
    LBLIDR INTEGER,                    -- row id
    LBLIDL INTEGER,                    -- language
    LBLVAL TEXT,                       -- the text in that language
    LBLFLD TEXT,                       -- column of the target row that receives it
    LBLIDJ INTEGER,                    -- page
    LBLIDC INTEGER,                    -- control (0 or less: none)
    LBLPTD INTEGER,                    -- table column order (0 or less: none)
    LBLPGR INTEGER,                    -- answer position (0 or less: none)
    LBLPLN INTEGER                     -- plane (below 0: none)
);

CREATE TABLE MFVAR (
    VARIDV INTEGER,                    -- number of the project variable VAR(n)
    VARNOM TEXT                        -- its name
);

CREATE TABLE MFLVR (
    LVRIDJ INTEGER,                    -- page
    LVRIDV INTEGER,                    -- number of the page variable LVAR(n)
    LVRNOM TEXT
);

CREATE TABLE MFACT (
    ACTIDJ INTEGER,                    -- page id; -1 for project-wide action sets
    ACTIDC INTEGER,                    -- control id; -2 for the page itself
    ACTEVN TEXT,                       -- event code, key code or action-set name
    ACTORD INTEGER,                    -- position in the list
    ACTACT INTEGER,                    -- action number
    ACTPAR TEXT,                       -- parameters, separated by U+0002
    ACTIDA INTEGER                     -- action id for error reports
);

CREATE TABLE MFTAB (
    TABIDO INTEGER,                    -- table id
    TABTAB TEXT,                       -- table name in the data database
    TABIDP INTEGER,                    -- database profile (MFODB); 0 local
    TABSYN TEXT,
    TABFLT TEXT, TABFVR TEXT
);

CREATE TABLE MFTBC (
    TBCIDO INTEGER,                    -- table id
    TBCCOL TEXT,                       -- column name
    TBCTYP INTEGER,                    -- 1 text, 4 date, 5 time, 6 date and time, else number
    TBCSIZ INTEGER, TBCDEC INTEGER,
    TBCKEY INTEGER,                    -- part of the primary key (1)
    TBCORD INTEGER,                    -- column order
    TBCMSK TEXT, TBCIMK TEXT,
    TBCTPD INTEGER,                    -- sent to the device (1)
    TBCTPC INTEGER,
    TBCSYN TEXT
);

CREATE TABLE MFIND (                   -- indexes of the data tables (the demo has none)
    INDIDI INTEGER, INDIDO INTEGER, INDTBL TEXT, INDCOL TEXT, INDWAY INTEGER, INDORD INTEGER
);

CREATE TABLE MFODB (
    ODBIDP INTEGER,
    ODBTYP INTEGER, ODBODB TEXT, ODBDBN TEXT, ODBOUS TEXT, ODBOPW TEXT,
    ODBOLP TEXT, ODBPRT TEXT, ODBCST TEXT, ODBNUM INTEGER, ODBLTM INTEGER,
    ODBRTM INTEGER, ODBUAQ INTEGER, ODBNLO INTEGER, ODBPRF TEXT, ODBPTH TEXT
);

CREATE TABLE MFSYN (
    SYNNUM INTEGER, SYNDSC TEXT, SYNTIP INTEGER, SYNPRT TEXT, SYNBDR INTEGER,
    SYNPAR INTEGER, SYNDTB INTEGER, SYNSTB INTEGER, SYNFLX INTEGER,
    SYNTMO INTEGER, SYNTNT INTEGER, SYNTMW INTEGER, SYNREC TEXT, SYNALT TEXT,
    SYNNOM TEXT, SYNSRV TEXT, SYNTEL TEXT, SYNUSR TEXT, SYNPWD TEXT,
    SYNMPW TEXT, SYNCMG TEXT, SYNENC INTEGER
);

CREATE TABLE MFPRT (
    PRTNUM INTEGER,                    -- profile number, PRT(n)
    PRTNOM TEXT,
    PRTPRT TEXT,                       -- printer type (-7 PDF file)
    PRTCTP TEXT,                       -- connection type
    PRTCOM TEXT, PRTBDR TEXT, PRTDTB TEXT, PRTSTB TEXT, PRTPAR TEXT,
    PRTSRV TEXT, PRTTMW TEXT, PRTMIS TEXT, PRTACL TEXT
);

CREATE TABLE MFMLV (
    MLVIDL INTEGER,                    -- language
    MLVIDR INTEGER,                    -- record id
    MLVTYP INTEGER,                    -- kind of text (2 word list of the speech client)
    MLVVAL TEXT
);
