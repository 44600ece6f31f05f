-- Index rows for the dates the procedure tests touch. Values are made up
-- for the tests except where a comment says otherwise.

-- SELIC factors, first day of each month.
INSERT INTO Historico_Indices (SG_INDICE, DT_INDICE, VL_INDICE_SER_HIST) VALUES
  ('SELIC', '1998-01-01', 1.0167),
  ('SELIC', '1998-02-01', 1.0204),
  ('SELIC', '1998-03-01', 1.0145),
  ('SELIC', '1998-04-01', 1.0123),
  ('SELIC', '1998-05-01', 1.0150),
  ('SELIC', '1999-01-01', 1.0131),
  ('SELIC', '1999-02-01', 1.0248),
  ('SELIC', '1999-03-01', 1.0339),
  ('SELIC', '1999-04-01', 1.0234);

-- TJLP values, first day of each month.
INSERT INTO Historico_Indices (SG_INDICE, DT_INDICE, VL_INDICE_SER_HIST) VALUES
  ('TJLP', '1998-02-01', 0.9),
  ('TJLP', '1998-03-01', 0.8),
  ('TJLP', '1998-04-01', 0.7);

-- TRD values: one that divides, and one zero.
INSERT INTO Historico_Indices (SG_INDICE, DT_INDICE, VL_INDICE_SER_HIST) VALUES
  ('TRD', '1991-08-05', 2.1776),
  ('TRD', '1991-07-31', 4.3552),
  ('TRD', '1991-09-10', 4.7907),
  ('TRD', '1991-05-15', 0.0);

-- UFIR values within 1992..1996 (fixed values cover the other years).
INSERT INTO Historico_Indices (SG_INDICE, DT_INDICE, VL_INDICE_SER_HIST) VALUES
  ('UFIR', '1992-01-03', 641.33),
  ('UFIR', '1992-02-01', 710.52),
  ('UFIR', '1994-03-01', 328.84),
  ('UFIR', '1994-03-04', 331.02),
  ('UFIR', '2000-12-31', 1.0641),
  ('UFIR', '1995-10-01', 0.7597);

-- OTN values for the PV wrappers.
INSERT INTO Historico_Indices (SG_INDICE, DT_INDICE, VL_INDICE_SER_HIST) VALUES
  ('OTN', '1986-01-01', 93.99),
  ('OTN', '1986-03-01', 106.40);
