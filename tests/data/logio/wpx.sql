-- CQ WPX: serials; a serial longer than its column; digital modes.
INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, qrgtx, qrgrx, trcvr) VALUES
 ('2016-05-28 00:00:00', 'QR1RR', '20m', 'CW', 599, '001', 599, '1234567', '', '14040', 'Run'),
 ('2016-05-28 00:01:00', 'QS2SS', '20m', 'BPSK', 599, '002', 599, '017', '', '14070.5', 'Run'),
 ('2016-05-28 00:02:00', 'QT3TT', '10m', 'SSB', 59, '003', 59, '2', '28500', '28400', 'Run');
