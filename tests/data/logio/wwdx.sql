-- CQ WW: zones as exchange; frequency from qrgtx, qrgrx and the band's default.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, points, m1, m2, qrgtx, qrgrx, trcvr) VALUES
 ('2010-11-27 00:05:33', 'QZ9ZZ', '20m', 'CW', 599, '14', 599, '5', 3, 'QZ', '5', '', '14025.300', 'Run'),
 ('2010-11-27 07:05:59', 'QY2BB', '40m', 'CW', 599, '14', 599, '14', 1, 'QY', '14', '7002.1', '7001.0', 'Mult'),
 ('2010-11-27 12:00:00', 'QW3CC/QV7', '20m', 'CW', 599, '14', 599, '33', 3, 'QW', '33', '999.9', '14030', 'Run'),
 ('2010-11-27 23:59:59', 'QU4DD', '15m', 'CW', 599, '14', 599, '40', 3, 'QU', '40', '7100', '', 'mult'),
 ('2010-11-28 00:00:00', 'QT5EE', '10m', 'CW', 599, '14', 599, '3', 3, '', '', NULL, NULL, NULL);
