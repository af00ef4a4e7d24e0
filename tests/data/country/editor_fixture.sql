-- Country list for the editor's resolution rules (rows only; the test creates the tables).
INSERT INTO dxcc VALUES ('DL', 'Fed. Rep. of Germany', 14, 28, 'Eu', 230, 'JO51AA');
INSERT INTO dxcc VALUES ('F', 'France', 14, 27, 'Eu', 227, 'JN16VT');
INSERT INTO dxcc VALUES ('W', 'United States', 5, 8, 'NA', 291, 'EM47BO');
INSERT INTO dxcc VALUES ('KL7', 'Alaska', 1, 1, 'NA', 6, 'BP51NJ');
INSERT INTO dxcc VALUES ('VK', 'Australia', 30, 59, 'Oc', 150, 'PG66RH');
INSERT INTO dxcc VALUES ('UA', 'European Russia', 16, 29, 'Eu', 54, 'LO03QP');
INSERT INTO dxcc VALUES ('UA9', 'Asiatic Russia', 17, 30, 'As', 15, 'NO25AV');
INSERT INTO dxcc VALUES ('TA', 'Asiatic Turkey', 20, 39, 'As', 390, 'KM79TE');
INSERT INTO dxcc VALUES ('EA', 'Spain', 14, 37, 'Eu', 281, 'IN80FH');
INSERT INTO dxcc VALUES ('EA8', 'Canary Islands', 33, 36, 'Af', 29, 'IL18QI');

-- Written out of order: the editor reads them sorted by prefix.
INSERT INTO prefix VALUES ('W', 'W', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('DL', 'DL', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('K', 'W', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('KL7', 'KL7', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('F', 'F', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('VK', 'VK', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('UA', 'UA', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('R', 'UA', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('TA', 'TA', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('EA', 'EA', '1978-01-01', '2030-12-31');
INSERT INTO prefix VALUES ('EA8', 'EA8', '1978-01-01', '2030-12-31');
-- An entity the entity table lacks.
INSERT INTO prefix VALUES ('XQ', 'NOWHERE', '1978-01-01', '2030-12-31');

INSERT INTO fullcalls VALUES ('UA0AAA', 'UA', '1978-01-01', '2030-12-31', 0);
INSERT INTO fullcalls VALUES ('DL0ABC/P', 'F', '1978-01-01', '2030-12-31', 1);
INSERT INTO fullcalls VALUES ('DL2MM/MM', 'DL', '1978-01-01', '2030-12-31', 0);
INSERT INTO fullcalls VALUES ('DL3FC', 'EA8', '2010-01-01', '2010-12-31', 0);
