-- Non-business days of the calendar tests (SP / 7107 is the place).
-- National fixed days: 01/01 counts everywhere; 21/04 has the bank open
-- (flag 1); 09/07 is no national holiday (scope 0) but a SP state holiday;
-- 15/11 has no extinction date (never in force) and a municipal row of 7107;
-- 25/12 has two rows and the first (scope 0) decides.
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-01-01', 'Confraternização', '1900-01-01', '9999-12-31', 1, 0);
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-04-21', 'Tiradentes', '1900-01-01', '9999-12-31', 1, 1);
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-07-09', 'Revolução Constitucionalista', '1900-01-01', '9999-12-31', 0, 0);
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-11-15', 'Proclamação da República', '1900-01-01', NULL, 1, 0);
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-12-25', 'Natal (sem âmbito)', '1900-01-01', '9999-12-31', 0, 0);
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-12-25', 'Natal', '1900-01-01', '9999-12-31', 1, 0);
INSERT INTO Dias_Inuteis_Estadual_Fixos VALUES ('1900-07-09', 'Revolução Constitucionalista', '1932-01-01', '9999-12-31', 'SP', 0);
INSERT INTO Dias_Inuteis_Estadual_Fixos VALUES ('1900-01-25', 'Sem linha nacional', '1900-01-01', '9999-12-31', 'SP', 0);
INSERT INTO Dias_Inuteis_Municipal_Fixos VALUES ('1900-11-15', 'Feriado municipal', '1900-01-01', '9999-12-31', '7107', 0);
-- Eventual days of 2021: 02/04 national; 16/02 not national but municipal in
-- 7107; 03/06 a SP day without a national row; 05/04 municipal in 7107
-- below a national row that is not national.
INSERT INTO Dias_Inuteis_Nacional_Eventual VALUES ('2021-04-02', 'Sexta-feira Santa', 1, 0);
INSERT INTO Dias_Inuteis_Nacional_Eventual VALUES ('2021-02-16', 'Carnaval', 0, 0);
INSERT INTO Dias_Inuteis_Nacional_Eventual VALUES ('2021-04-05', 'Marcador', 0, 0);
INSERT INTO Dias_Inuteis_Municipal_Eventual VALUES ('2021-02-16', 'Carnaval', '7107', 0);
INSERT INTO Dias_Inuteis_Municipal_Eventual VALUES ('2021-04-05', 'Ponto facultativo', '7107', 0);
INSERT INTO Dias_Inuteis_Estadual_Eventual VALUES ('2021-06-03', 'Sem linha nacional', 'SP', 0);
