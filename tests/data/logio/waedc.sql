-- WAE DX contest: serials, and received and sent QTCs (series of equal date-time).
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2014-08-09 13:00:05', 'QQ2BB', '20m', 'CW', 599, '001', 599, '017', '', '14021', 'Run'),
 ('2014-08-09 13:04:10', 'QQ6FF', '20m', 'CW', 599, '002', 599, '123', '', '14021', 'Run'),
 ('2014-11-08 02:06:00', 'QQ4DD', '80m', 'RTTY', 599, '003', 599, '045', '', '3585.4', 'Run');
INSERT INTO qtc (id, datetime, callsign, band, mode, qtcnumber, time, dxcall, num, points, trx) VALUES
 (1, '2014-08-09 13:05:22', 'QQ2BB', '20m', 'CW', '3/10', '1230', 'QQ3CC', '017', 1, 'RX'),
 (2, '2014-08-09 13:05:22', 'QQ2BB', '20m', 'CW', '3/10', '1231', 'QQ7GG', '7', 1, 'RX'),
 (5, '2014-11-08 02:07:00', 'QQ4DD', '80m', 'RTTY', '12/5', '0155', 'QQ5EE', '123', 1, 'TX'),
 (4, '2014-11-08 02:07:00', 'QQ4DD', '80m', 'RTTY', '12/5', '0201', 'QQ8HH', '1', 1, 'TX'),
 (3, '2014-08-10 09:00:00', 'QQ9JJ', '40m', 'SSB', '100/10', '905', 'QQ1KK', '88', 1, 'rx');
