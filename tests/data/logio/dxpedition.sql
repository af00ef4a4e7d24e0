-- DX pedition: no exchanges; digital and FM modes; stations Run, Mult and none.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, qrgtx, qrgrx, trcvr) VALUES
 ('2012-03-01 06:10:00', 'QA1AA', '20m', 'CW', 599, 599, '', '14023.9', 'Run'),
 ('2012-03-01 06:11:30', 'QB2BB', '20m', 'SSB', 59, 57, '14215', '14195', 'Run'),
 ('2012-03-01 07:00:00', 'QC3CC', '30m', 'BPSK', 599, 599, '', '10142.1', 'Mult'),
 ('2012-03-01 07:30:00', 'QD4DD', '6m', 'FM', 59, 59, '', '', NULL),
 ('2012-03-01 08:45:00', 'QE5EE', '17m', 'HELL', 599, 599, '', '18105', 'Run');
