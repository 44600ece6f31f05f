-- A small reference database for the calculation object: two error texts,
-- a SELIC month that fixes the last payment date, one revenue, and two
-- non-business days of SP / 7107 (01/01 nationally, 25/01 in the city:
-- a municipal day is asked for under a national row that does not count
-- nationally).
INSERT INTO Erros_Calculo VALUES (21040, 'Saldo devedor do imposto maior que o valor do imposto.');
INSERT INTO Erros_Calculo VALUES (21165, 'Texto da tabela que não deve aparecer.');
INSERT INTO Historico_Indices VALUES ('SELIC', '2021-04-01', 1.0021);
INSERT INTO Receita VALUES ('0190', 'IRPF - Carnê Leão', NULL, NULL, '0135', 1, 1, 0, 0, 0, NULL, NULL, NULL, 1);
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-01-01', 'Confraternização', '1900-01-01', '9999-12-31', 1, 0);
INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-01-25', 'Feriados locais', '1900-01-01', '9999-12-31', 0, 0);
INSERT INTO Dias_Inuteis_Municipal_Fixos VALUES ('1900-01-25', 'Aniversário da cidade', '1554-01-25', '9999-12-31', '7107', 0);
-- 30/04/2021: a national day on which the banks open (flag 1): it does not
-- count for a debt of kind 1, and does for the other kinds.
INSERT INTO Dias_Inuteis_Nacional_Eventual VALUES ('2021-04-30', 'Ponto facultativo com bancos abertos', 1, 1);
