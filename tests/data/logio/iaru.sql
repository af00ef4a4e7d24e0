-- IARU HF: ITU zone or society.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2014-07-12 12:00:45', 'QN1NN', '20m', 'CW', 599, '28', 599, '8', '', '14012.5', 'Run'),
 ('2014-07-12 12:03:10', 'QO2OO', '15m', 'SSB', 59, '28', 59, 'QOHQ', '', '21300', 'Run'),
 ('2014-07-12 13:15:00', 'QP3PP', '160m', 'CW', 599, '28', 599, '27', '', '1825', 'Run');
