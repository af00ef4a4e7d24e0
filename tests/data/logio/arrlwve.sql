-- ARRL DX, W/VE side: state sent, power received.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2017-03-04 00:10:00', 'QW1WW', '20m', 'SSB', 59, 'CT', 59, '100', '', '14200', 'Run'),
 ('2017-03-04 00:12:00', 'QX2XX', '15m', 'SSB', 59, 'CT', 59, 'KW', '', '21300', 'Run');
