-- ARRL DX, DX side: power sent, state received.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2017-02-18 00:10:00', 'QU1UU', '20m', 'CW', 599, 'KW', 599, 'CT', '', '14025', 'Run'),
 ('2017-02-18 00:12:00', 'QV2VV', '40m', 'CW', 599, 'KW', 599, 'ONT', '', '7010', 'Run');
