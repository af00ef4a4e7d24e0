-- Unsupported contest: whatever was logged as exchange.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2018-01-06 10:00:00', 'QY1YY', '40m', 'CW', 599, '001', 599, 'JO31', '', '7020', 'Run'),
 ('2018-01-06 10:05:00', 'QZ2ZZ', '40m', 'CW', 599, '002', 599, '', '', '7021', 'Run');
