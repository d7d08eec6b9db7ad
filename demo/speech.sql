-- The demo's speech project: one page that speaks and listens through the
-- speech libraries. The demo's second page switches to it and it returns
-- there when its Back button ends it. It is a project of its own because
-- speech is set up when a project's first page opens: the demo itself
-- opens without speech, and only this project says so when the libraries
-- are missing. Layout in design units of 240 x 320.

INSERT INTO MFPRJ (PRJIDF) VALUES ('SPEECH');

INSERT INTO MFTER (TERPAR, TERVAL) VALUES
    ('WVERSION', '4.1.0'),
    ('DEF_LANG', '1'),
    ('GLOBAL_KEYWORD_STATE', '1'),
    ('TER_TEDWDT', '240'),
    ('TER_TEDHGT', '320'),
    ('TER_TEDUPB', '26'),
    ('TER_TEDLOB', '26'),
    ('APP_RESIZE', '3'),
    ('EVN_KEY', '2'),
    -- Speech output and recognition in American English (1), first voice;
    -- the recognition grammar is speech.ENU.WCT of the project folder.
    ('Voice_TTS', '1'),
    ('Voice_ASR', '1'),
    ('VOICE_LANG_TTS', '1'),
    ('VOICE_LANG_ASR', '1'),
    ('Voice', '1');

-- The page opens (X4) by selecting the words to hear; a word heard raises
-- its voice event (V_yes, V_no, V_stop).
INSERT INTO MFPAG (PAGIDJ, PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS,
                   PAGXPS, PAGYPS, PAGBCR, PAGHDD, PAGBIM, PAGEVN, PAGVSC, PAGHSC,
                   PAGTBR, PAGSBR)
VALUES
    (1, 1, 240, 320, 'Speech', 1, 'Speech', 0, 0, 0, '245245240', 1, 0,
     'X4' || char(2) || 'V_yes' || char(2) || 'V_no' || char(2) || 'V_stop', 0, 0, 0, 0);

INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (1, 1, 'Speech');

INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD,
                   PGDEDT, PGDFNT, PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDBCR, PGDFOR,
                   PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDBDR, PGDWRP)
VALUES
    (1, 1, 1, 0, 0, 240, 24, '1', '1', 'Tahoma', 8, '255255255', 0, 1, '020040100', '1',
     '', 0, 'lblTitleBar', '', 0, 0),
    (1, 2, 1, 6, 4, 170, 18, '1', '1', 'Tahoma', 11, '255255255', 1, 1, '020040100', '2',
     'Speech', 0, 'lblTitle', '', 0, 0),
    (1, 3, 5, 186, 2, 50, 20, '1', '1', 'Tahoma', 8, '000000000', 0, 1, '200210230', '3',
     'Back', 0, 'btnBack', 'X1', 1, 0),
    (1, 4, 1, 10, 32, 220, 74, '1', '1', 'Tahoma', 9, '000000000', 0, 0, '-1', '4',
     'Speak says "yes". Listen hears yes, no or stop from the microphone; Listen to said.wav hears the file said.wav of this project''s folder.',
     0, 'lblSpeechIntro', '', 0, 1),
    (1, 5, 5, 30, 110, 180, 28, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200230210', '5',
     'Speak', 0, 'btnSpeak', 'X1', 1, 0),
    (1, 6, 5, 30, 146, 180, 28, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200230210', '6',
     'Listen', 0, 'btnListen', 'X1', 1, 0),
    (1, 7, 5, 30, 182, 180, 28, '1', '1', 'Tahoma', 10, '000000000', 0, 1, '200230210', '7',
     'Listen to said.wav', 0, 'btnListenFile', 'X1', 1, 0),
    -- What speech is doing, or that it is not available.
    (1, 8, 1, 10, 222, 220, 60, '1', '1', 'Tahoma', 10, '020040100', 4, 0, '-1', '8',
     'Speech is ready.', 0, 'lblSpeechState', '', 0, 1);

-- 83 pieces: the words (language U+0005 word U+0005 kind, 1 a plain word;
-- U+0004 between words), the kind of a leading grammar element (0 none),
-- how many words one answer holds.
-- 84 pieces: wait, timeout, target, quiet while speaking, source (1 the
-- microphone, 2 a file), file, pacing. 86 pieces: text, spell, character
-- tables, wait, beep. 55: file, section, key, value.
INSERT INTO MFACT (ACTIDJ, ACTIDC, ACTEVN, ACTORD, ACTACT, ACTPAR, ACTIDA) VALUES
    (1, -2, 'X4', 1, 83, '1' || char(5) || 'yes' || char(5) || '1' || char(4) || '1' || char(5) || 'no' ||
     char(5) || '1' || char(4) || '1' || char(5) || 'stop' || char(5) || '1' || char(2) || '0' || char(2) || '1', 101),
    -- Without the speech libraries the selection fails: the page says so.
    (1, -2, 'X4', 2, 368, '', 102),
    (1, -2, 'X4', 3, 33, 'CTRL(8)' || char(2) || '1' || char(2) ||
     '"Speech is not available: the speech libraries are not installed on this device."', 103),
    (1, -2, 'X4', 4, 369, '', 104),
    (1, 3, 'X1', 1, 16, '', 105),
    (1, 5, 'X1', 1, 86, '"yes"' || char(2) || '0' || char(2) || '0' || char(2) || '1' || char(2) || '0', 106),
    (1, 5, 'X1', 2, 368, '', 107),
    (1, 5, 'X1', 3, 33, 'CTRL(8)' || char(2) || '1' || char(2) || '"Speech is not available."', 108),
    (1, 5, 'X1', 4, 369, '', 109),
    -- Listen: recognition in the background; the word heard raises its event.
    (1, 6, 'X1', 1, 33, 'CTRL(8)' || char(2) || '1' || char(2) || '"Listening ..."', 110),
    (1, 6, 'X1', 2, 84, '0' || char(2) || '0' || char(2) || 'VAR(1)' || char(2) || '0' || char(2) || '1' ||
     char(2) || '' || char(2) || '1', 111),
    (1, 6, 'X1', 3, 368, '', 112),
    (1, 6, 'X1', 4, 33, 'CTRL(8)' || char(2) || '1' || char(2) || '"Speech is not available."', 113),
    (1, 6, 'X1', 5, 369, '', 114),
    -- The file is heard while the action waits, at most 10 seconds; the
    -- word heard is in VAR(1) when it ends, kept in heard.ini and shown.
    (1, 7, 'X1', 1, 33, 'CTRL(8)' || char(2) || '1' || char(2) || '"Listening to said.wav ..."', 115),
    (1, 7, 'X1', 2, 84, '1' || char(2) || '10' || char(2) || 'VAR(1)' || char(2) || '0' || char(2) || '2' ||
     char(2) || '"\speech\said.wav"' || char(2) || '1', 116),
    (1, 7, 'X1', 3, 368, '', 117),
    (1, 7, 'X1', 4, 33, 'CTRL(8)' || char(2) || '1' || char(2) ||
     '"Nothing was heard, or speech is not available."', 118),
    (1, 7, 'X1', 5, 38, '', 119),
    (1, 7, 'X1', 6, 369, '', 126),
    (1, 7, 'X1', 9, 33, 'CTRL(8)' || char(2) || '1' || char(2) || 'VAR(1)', 127),
    (1, 7, 'X1', 8, 55, '"\speech\heard.ini"' || char(2) || '"Speech"' || char(2) || '"Heard"' || char(2) ||
     'VAR(1)', 128),
    -- A word heard while listening in the background: the page shows it
    -- and keeps it in heard.ini.
    (1, -2, 'V_yes', 1, 33, 'CTRL(8)' || char(2) || '1' || char(2) || '"You said yes."', 120),
    (1, -2, 'V_yes', 2, 55, '"\speech\heard.ini"' || char(2) || '"Speech"' || char(2) || '"Heard"' || char(2) ||
     '"yes"', 121),
    (1, -2, 'V_no', 1, 33, 'CTRL(8)' || char(2) || '1' || char(2) || '"You said no."', 122),
    (1, -2, 'V_no', 2, 55, '"\speech\heard.ini"' || char(2) || '"Speech"' || char(2) || '"Heard"' || char(2) ||
     '"no"', 123),
    (1, -2, 'V_stop', 1, 33, 'CTRL(8)' || char(2) || '1' || char(2) || '"You said stop."', 124),
    (1, -2, 'V_stop', 2, 55, '"\speech\heard.ini"' || char(2) || '"Speech"' || char(2) || '"Heard"' || char(2) ||
     '"stop"', 125);
