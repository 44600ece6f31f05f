-- Reference database of the program. Dates are ISO text 'YYYY-MM-DD',
-- truth values 0/1, key texts compared without regard to case.

CREATE TABLE Personalizacao (
  cd_mun            TEXT COLLATE NOCASE,
  no_usuario        TEXT,
  cd_inicializacao  INTEGER,
  in_barras         INTEGER,
  pe_multa_padrao   REAL
);

CREATE TABLE Municipios (
  CD_MUNICIPIO  TEXT COLLATE NOCASE NOT NULL,
  NM_MUNICIPIO  TEXT COLLATE NOCASE NOT NULL,
  SG_UF         TEXT COLLATE NOCASE NOT NULL
);
CREATE INDEX ix_municipios_codigo ON Municipios (CD_MUNICIPIO);
CREATE INDEX ix_municipios_uf ON Municipios (SG_UF);

CREATE TABLE Receita (
  CD_RECEITA          TEXT COLLATE NOCASE NOT NULL,
  nm_receita          TEXT,
  NM_REC_RESUMIDO     TEXT,
  NM_NOME_REFERENCIA  TEXT,
  CD_TRIBUTO          TEXT COLLATE NOCASE,
  IN_USO_PELORN_AUTO  INTEGER,
  IN_CPF_CNPJ         INTEGER,
  IN_CPF_1_91         INTEGER,
  in_multa_isolada    INTEGER,
  IN_LANCAMENTO_OFIC  INTEGER,
  DT_EXTIN_RECEITA    TEXT,
  CD_Receita_Valor    INTEGER,
  cd_cnpj_matriz      INTEGER,
  CD_Receita_Selic    INTEGER
);
CREATE INDEX ix_receita_codigo ON Receita (CD_RECEITA);

CREATE TABLE Receita_Vencimento (
  CD_RECEITA        TEXT COLLATE NOCASE NOT NULL,
  IN_PERIODICIDADE  TEXT COLLATE NOCASE NOT NULL,
  Periodo_Inicial   TEXT,
  Periodo_Final     TEXT,
  CD_TIPO_VCTO      TEXT COLLATE NOCASE
);
CREATE INDEX ix_receita_vencimento_codigo ON Receita_Vencimento (CD_RECEITA, IN_PERIODICIDADE);

CREATE TABLE Historico_Indices (
  SG_INDICE           TEXT COLLATE NOCASE NOT NULL,
  DT_INDICE           TEXT NOT NULL,
  VL_INDICE_SER_HIST  REAL
);
CREATE INDEX ix_historico_indices ON Historico_Indices (SG_INDICE, DT_INDICE);

CREATE TABLE Erros_Calculo (
  CodigoErro    INTEGER NOT NULL,
  MensagemErro  TEXT
);
CREATE INDEX ix_erros_calculo ON Erros_Calculo (CodigoErro);

-- Non-business days: fixed ones recur every year on DT_DIA_INUTIL's month
-- and day while in force (creation <= date <= extinction); eventual ones
-- hold on DT_DIA_INUTIL alone.
CREATE TABLE Dias_Inuteis_Nacional_Fixos (
  DT_DIA_INUTIL      TEXT NOT NULL,
  NM_DIA_INUTIL      TEXT,
  DT_CRI_DIA_INUTIL  TEXT,
  DT_EXT_DIA_NAC     TEXT,
  IN_AMBIT_NACIONAL  INTEGER,
  IN_EXP_BANC_REC    INTEGER
);
CREATE INDEX ix_din_fixos ON Dias_Inuteis_Nacional_Fixos (substr(DT_DIA_INUTIL, 6, 5));

CREATE TABLE Dias_Inuteis_Estadual_Fixos (
  DT_DIA_INUTIL     TEXT NOT NULL,
  NM_DIA_INUTIL     TEXT,
  DT_CRI_DIA_ESTAD  TEXT,
  DT_EXT_DIA_ESTAD  TEXT,
  SG_UF             TEXT COLLATE NOCASE NOT NULL,
  IN_EXP_BANC_REC   INTEGER
);
CREATE INDEX ix_die_fixos ON Dias_Inuteis_Estadual_Fixos (SG_UF, substr(DT_DIA_INUTIL, 6, 5));

CREATE TABLE Dias_Inuteis_Municipal_Fixos (
  DT_DIA_INUTIL       TEXT NOT NULL,
  NM_DIA_INUTIL       TEXT,
  DT_CRI_DIA_MUNICIP  TEXT,
  DT_EXT_DIA_MUNICIP  TEXT,
  CD_MUNICIPIO        TEXT COLLATE NOCASE NOT NULL,
  IN_EXP_BANC_REC     INTEGER
);
CREATE INDEX ix_dim_fixos ON Dias_Inuteis_Municipal_Fixos (CD_MUNICIPIO, substr(DT_DIA_INUTIL, 6, 5));

CREATE TABLE Dias_Inuteis_Nacional_Eventual (
  DT_DIA_INUTIL         TEXT NOT NULL,
  NM_DIA_INUTIL         TEXT,
  IN_AMBIT_NACIONAL_EV  INTEGER,
  IN_EXP_BANC_REC       INTEGER
);
CREATE INDEX ix_din_eventual ON Dias_Inuteis_Nacional_Eventual (DT_DIA_INUTIL);

CREATE TABLE Dias_Inuteis_Estadual_Eventual (
  DT_DIA_INUTIL    TEXT NOT NULL,
  NM_DIA_INUTIL    TEXT,
  SG_UF            TEXT COLLATE NOCASE NOT NULL,
  IN_EXP_BANC_REC  INTEGER
);
CREATE INDEX ix_die_eventual ON Dias_Inuteis_Estadual_Eventual (SG_UF, DT_DIA_INUTIL);

CREATE TABLE Dias_Inuteis_Municipal_Eventual (
  DT_DIA_INUTIL    TEXT NOT NULL,
  NM_DIA_INUTIL    TEXT,
  CD_MUNICIPIO     TEXT COLLATE NOCASE NOT NULL,
  IN_EXP_BANC_REC  INTEGER
);
CREATE INDEX ix_dim_eventual ON Dias_Inuteis_Municipal_Eventual (CD_MUNICIPIO, DT_DIA_INUTIL);
