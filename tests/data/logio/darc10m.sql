-- DARC 10m Contest (definition file): serial sent; DOK or serial received.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2020-01-12 09:00:30', 'QB1BB', '10m', 'CW', 599, '001', 599, 'B01', '', '28030', 'Run'),
 ('2020-01-12 09:05:00', 'QC2CC', '10m', 'SSB', 59, '002', 57, '014', '', '28450.2', 'Run'),
 ('2020-01-12 09:10:00', 'QD3DD', '10m', 'CW', 599, '003', 599, '', '', '28031', 'Run'),
 ('2020-01-12 09:15:00', 'QE4EE', '10m', 'CW', 599, '004', 599, '12 AB', '', '28032', 'Run');
