-- Helvetia Contest (definition file): serial sent; canton or serial received; two stations.
-- Points and marks as the definition's rules stored them: 3 QSO points x 2 cantons = 18.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, points, m1, m2, qrgtx, qrgrx, trcvr) VALUES
 ('2021-04-10 13:00:00', 'QF1FF', '20m', 'CW', 599, '001', 599, 'ZH', 3, 'ZH', '', '', '14020', 'Run'),
 ('2021-04-10 13:02:00', 'QG2GG', '40m', 'SSB', 59, '002', 59, 'GE', 3, 'GE', '', '', '7150', 'Mult'),
 ('2021-04-10 13:04:00', 'QH3HH/P', '15m', 'CW', 599, '003', 599, '025', 3, '', '', '', '21010', 'Run');
