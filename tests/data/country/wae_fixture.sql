-- Small WAE list: European Turkey and Sicily.
INSERT INTO dxcc VALUES ('TA1', 'European Turkey', 20, 39, 'Eu', 390, 'KN41LA');
INSERT INTO dxcc VALUES ('IT9', 'Sicily', 15, 28, 'Eu', 248, 'JM77AM');
INSERT INTO prefix VALUES ('TA1', 'TA1', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('IT9', 'IT9', '1900-01-01', '9999-12-31');
INSERT INTO fullcalls VALUES ('IT9ZZ', 'IT9', '1900-01-01', '9999-12-31');
