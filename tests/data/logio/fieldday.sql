-- ARRL Field Day: class and section, left-aligned; an exchange longer than its column.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2013-06-22 18:00:12', 'QK1KK', '20m', 'SSB', 59, '2A EPA', 59, '1D WNY', '', '14250', 'Run'),
 ('2013-06-22 18:30:00', 'QL2LL', '40m', 'CW', 599, '2A EPA', 599, '12A ENY', '', '7030', 'Run'),
 ('2013-06-22 19:02:00', 'QM3MM', '80m', 'RTTY', 599, '2A EPA', 599, '3F SV', '', '3580', 'Run');
