-- IARU Region 1 VHF: rows that give no QSO line.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2019-09-07 14:00:00', 'QA9AA', '2m', 'CW', 599, '001', 599, '001 JO31AB', '', '144050', 'Run');
