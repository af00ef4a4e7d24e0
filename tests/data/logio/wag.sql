-- Work All Germany: DOK or serial.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2015-10-17 15:00:00', 'QG1GG', '40m', 'CW', 599, '001', 599, 'B01', '', '7015', 'Run'),
 ('2015-10-17 15:01:00', 'QH2HH', '80m', 'SSB', 59, '002', 59, 'Z99', '', '3720', 'Run'),
 ('2015-10-17 15:02:00', 'QI3II', '20m', 'CW', 599, '003', 599, '117', '', '14030', 'Run');
