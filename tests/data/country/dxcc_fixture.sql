-- Small DXCC list for the resolver tests (rows only; the test creates the tables).
INSERT INTO dxcc VALUES ('DL', 'Fed. Rep. of Germany', 14, 28, 'Eu', 230, 'JO51AA');
INSERT INTO dxcc VALUES ('W', 'United States', 5, 8, 'NA', 291, 'EM47BO');
INSERT INTO dxcc VALUES ('KL7', 'Alaska', 1, 1, 'NA', 6, 'BP51NJ');
INSERT INTO dxcc VALUES ('KH6', 'Hawaii', 31, 61, 'Oc', 110, 'BL11AD');
INSERT INTO dxcc VALUES ('EA', 'Spain', 14, 37, 'Eu', 281, 'IN80FH');
INSERT INTO dxcc VALUES ('EA6', 'Balearic Islands', 14, 37, 'Eu', 21, 'JM19HO');
INSERT INTO dxcc VALUES ('EA8', 'Canary Islands', 33, 36, 'Af', 29, 'IL18QI');
INSERT INTO dxcc VALUES ('EA9', 'Ceuta & Melilla', 33, 37, 'Af', 32, 'IM75IV');
INSERT INTO dxcc VALUES ('SV', 'Greece', 20, 28, 'Eu', 236, 'KM09KS');
INSERT INTO dxcc VALUES ('SV5', 'Dodecanese', 20, 28, 'Eu', 45, 'KM46CE');
INSERT INTO dxcc VALUES ('SV9', 'Crete', 20, 28, 'Eu', 40, 'KM25NF');
INSERT INTO dxcc VALUES ('UA', 'European Russia', 16, 29, 'Eu', 54, 'LO03QP');
INSERT INTO dxcc VALUES ('UA9', 'Asiatic Russia', 17, 30, 'As', 15, 'NO25AV');
INSERT INTO dxcc VALUES ('TA', 'Asiatic Turkey', 20, 39, 'As', 390, 'KM79TE');
INSERT INTO dxcc VALUES ('VE', 'Canada', 5, 9, 'NA', 1, 'FN04FI');
INSERT INTO dxcc VALUES ('VK', 'Australia', 30, 59, 'Oc', 150, 'PG66RH');
INSERT INTO dxcc VALUES ('PA', 'Netherlands', 14, 27, 'Eu', 263, 'JO22KH');
INSERT INTO dxcc VALUES ('F', 'France', 14, 27, 'Eu', 227, 'JN16VT');
INSERT INTO dxcc VALUES ('I', 'Italy', 15, 28, 'Eu', 248, 'JN62AE');
-- A second row for DL: the first row of a key wins.
INSERT INTO dxcc VALUES ('dl', 'Second Germany', 99, 99, 'Eu', 999, 'AA00AA');

INSERT INTO prefix VALUES ('DL', 'DL', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('K', 'W', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('W', 'W', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('N', 'W', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('KL7', 'KL7', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('KH6', 'KH6', '1959-08-21', '9999-12-31');
INSERT INTO prefix VALUES ('EA', 'EA', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('EA6', 'EA6', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('EA8', 'EA8', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('EA9', 'EA9', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('SV', 'SV', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('SV5', 'SV5', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('SV9', 'SV9', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('RA', 'UA', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('RA9', 'UA9', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('RA3', 'UA9', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('UA', 'UA', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('UA9', 'UA9', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('UA0', 'UA9', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('R', 'UA', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('TA', 'TA', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('VE', 'VE', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('VA', 'VE', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('VO', 'VE', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('VK', 'VK', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('PA', 'PA', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('F', 'F', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('I', 'I', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('IT9', 'I', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('K0', 'W', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('DL9', 'DL', '1900-01-01', '9999-12-31');
INSERT INTO prefix VALUES ('UA9XB', 'UA', '1900-01-01', '9999-12-31');
-- A prefix whose entity has no country row.
INSERT INTO prefix VALUES ('XQ', 'NOWHERE', '1900-01-01', '9999-12-31');
-- Only valid until 1990: later calls fall back to DL.
INSERT INTO prefix VALUES ('DL0', 'F', '1900-01-01', '1990-12-31');

INSERT INTO fullcalls VALUES ('DL7ZZ', 'PA', '1900-01-01', '9999-12-31', 0);
INSERT INTO fullcalls VALUES ('DL8ZZ', 'F', '1900-01-01', '2000-01-01', 0);
INSERT INTO fullcalls VALUES ('K1ABC/MM', 'DL', '1900-01-01', '9999-12-31', 0);
INSERT INTO fullcalls VALUES ('TA2XX', 'TA', '1900-01-01', '9999-12-31', 1);
INSERT INTO fullcalls VALUES ('AL7ZZ/6/M', 'W', '1900-01-01', '9999-12-31', 0);

-- Sub-areas, and zone overrides of one call ("=CALL") or of the calls a prefix row places ("PREFIX*").
INSERT INTO area VALUES ('W', 'W1', 5, 8, 'NA', 'FN65AA');
INSERT INTO area VALUES ('DL', 'DL9', 40, 41, 'Eu', 'JO51AA');
INSERT INTO area VALUES ('DL', '=DL2ZZ', 15, 29, 'Eu', 'JO51AA');
INSERT INTO area VALUES ('DL', '=dl4zz/p', 16, 30, 'Eu', 'JO51AA');
INSERT INTO area VALUES ('F', '=DL3ZZ', 33, 33, 'Eu', 'JN16VT');
INSERT INTO area VALUES ('DL', 'DL9*', 15, 29, 'Eu', 'JO51AA');
INSERT INTO area VALUES ('DL', 'DL9*', 1, 1, 'Eu', 'JO51AA');
INSERT INTO area VALUES ('W', 'K0*', 40, 70, 'NA', 'EM08AA');
INSERT INTO area VALUES ('W', '=DL7ZZ', 4, 7, 'NA', 'EM08AA');
INSERT INTO area VALUES ('PA', '=DL7ZZ', 27, 27, 'Eu', 'JO22KH');
INSERT INTO area VALUES ('UA', 'UA9XB*', 17, 20, 'Eu', 'LO03QP');
