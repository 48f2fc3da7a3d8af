-- Private database FUHRPARKPRV.GDB of one workstation (default character
-- set WIN1252; text widths are bytes).

CREATE TABLE SYSTEMPRV (
    ARBEITSSTATIONSNAME                VARCHAR(30),
    R_STAMMDATEN_AENDERN               VARCHAR(1),
    R_FAHRERSTAMMDATEN_SEHEN           VARCHAR(1),
    R_FAHRERSTAMMDATEN_AENDERN         VARCHAR(1),
    R_BILDER_SEHEN                     VARCHAR(1),
    R_BILDER_AENDERN                   VARCHAR(1),
    R_DOKUMENTE_SEHEN                  VARCHAR(1),
    R_DOKUMENTE_AENDERN                VARCHAR(1),
    R_TERMINE_SEHEN                    VARCHAR(1),
    R_TERMINE_AENDERN                  VARCHAR(1),
    R_DISPO_SEHEN                      VARCHAR(1),
    R_DISPO_AENDERN                    VARCHAR(1),
    R_VARKOSTEN_SEHEN                  VARCHAR(1),
    R_VARKOSTEN_AENDERN                VARCHAR(1),
    R_HISTORIE_SEHEN                   VARCHAR(1),
    R_HISTORIE_AENDERN                 VARCHAR(1),
    R_REIFEN_SEHEN                     VARCHAR(1),
    R_REIFEN_AENDERN                   VARCHAR(1),
    R_SCHADEN_SEHEN                    VARCHAR(1),
    R_SCHADEN_AENDERN                  VARCHAR(1),
    TERMINVERWALTUNG_SOFORT            VARCHAR(1),
    TERMINE_FARBIG                     VARCHAR(1),
    FAHRER_VORWARNZEIT_FILTER          INTEGER,
    HAUPTFORMULAR_SPLITTER_POSITION    INTEGER,
    FARBE_DATENFELD_FONT               INTEGER,
    FARBE_DATENFELD_HINTERGRUND        INTEGER,
    GROESSE_DATENFELD_FONT             INTEGER,
    FARBE_TABELLE_FONT                 INTEGER,
    FARBE_TABELLE_HINTERGRUND          INTEGER,
    GROESSE_TABELLE_FONT               INTEGER,
    FARBE_INFOZEILE_FONT               INTEGER,
    FARBE_INFOZEILE_HINTERGRUND        INTEGER,
    GROESSE_INFOZEILE_FONT             INTEGER,
    ANZAHL_SICHTBARER_FAHRZEUGE        INTEGER,
    FAELLIG_BEIM_START                 VARCHAR(1)
);

CREATE TABLE FENSTERLAGEN (
    FENSTER                            VARCHAR(60) NOT NULL PRIMARY KEY,
    X                                  INTEGER,
    Y                                  INTEGER,
    BREITE                             INTEGER,
    HOEHE                              INTEGER
);

CREATE TABLE TERMINE (
    KENNZEICHEN                        VARCHAR(30) NOT NULL,
    INFO                               VARCHAR(100),
    KMSTAND                            INTEGER,
    TERMIN1                            VARCHAR(20),
    TERMIN2                            VARCHAR(20),
    TERMIN3                            VARCHAR(20),
    TERMIN4                            VARCHAR(20),
    TERMIN5                            VARCHAR(20),
    TERMIN6                            VARCHAR(20),
    TERMIN7                            VARCHAR(20),
    TERMIN8                            VARCHAR(20),
    TERMIN9                            VARCHAR(20),
    TERMIN10                           VARCHAR(20),
    TERMIN11                           VARCHAR(20),
    TERMIN12                           VARCHAR(20),
    TERMIN13                           VARCHAR(20),
    TERMIN14                           VARCHAR(20),
    TERMIN15                           VARCHAR(20),
    TERMIN16                           VARCHAR(20),
    TERMIN17                           VARCHAR(20),
    TERMIN18                           VARCHAR(20),
    TERMIN19                           VARCHAR(20),
    TERMIN20                           VARCHAR(20),
    TERMIN21                           VARCHAR(20),
    TERMIN22                           VARCHAR(20),
    TERMIN23                           VARCHAR(20),
    TERMIN24                           VARCHAR(20),
    TERMIN25                           VARCHAR(20),
    TERMIN26                           VARCHAR(20),
    TERMIN27                           VARCHAR(20),
    TERMIN28                           VARCHAR(20),
    TERMIN29                           VARCHAR(20),
    TERMIN30                           VARCHAR(20),
    TERMIN31                           VARCHAR(20),
    TERMIN32                           VARCHAR(20),
    TERMIN33                           VARCHAR(20),
    TERMIN34                           VARCHAR(20),
    TERMIN35                           VARCHAR(20),
    TERMIN36                           VARCHAR(20),
    TERMIN37                           VARCHAR(20),
    TERMIN38                           VARCHAR(20),
    TERMIN39                           VARCHAR(20),
    TERMIN40                           VARCHAR(20),
    TERMIN41                           VARCHAR(20),
    TERMIN42                           VARCHAR(20),
    TERMIN43                           VARCHAR(20),
    TERMIN44                           VARCHAR(20),
    TERMIN45                           VARCHAR(20),
    TERMIN46                           VARCHAR(20),
    TERMIN47                           VARCHAR(20),
    TERMIN48                           VARCHAR(20),
    TERMIN49                           VARCHAR(20),
    TERMIN50                           VARCHAR(20)
);

CREATE TABLE FELDPOSITIONEN (
    TABKZ                              VARCHAR(20),
    FELDNAME                           VARCHAR(50),
    FELDBREITE                         INTEGER,
    FELDPOS                            INTEGER
);

CREATE TABLE SUCHBEGRIFFE (
    SUCHFELD                           VARCHAR(20),
    SUCHBEGRIFF                        VARCHAR(255)
);

CREATE TABLE FUHRPARKAUSWERTUNG (
    KENNZEICHEN                        VARCHAR(30) NOT NULL,
    BEZEICHNUNG                        VARCHAR(100),
    HERSTELLER                         VARCHAR(30),
    TYP                                VARCHAR(30),
    GRUPPE                             VARCHAR(30),
    KOSTENSTELLE                       VARCHAR(30),
    STANDORT                           VARCHAR(30),
    GESAMTKOSTEN                       DOUBLE PRECISION,
    KOSTEN1                            DOUBLE PRECISION,
    KOSTEN2                            DOUBLE PRECISION,
    KOSTEN3                            DOUBLE PRECISION,
    KOSTEN4                            DOUBLE PRECISION,
    KOSTEN5                            DOUBLE PRECISION,
    KOSTEN6                            DOUBLE PRECISION,
    KOSTEN7                            DOUBLE PRECISION,
    KOSTEN8                            DOUBLE PRECISION,
    KOSTEN9                            DOUBLE PRECISION,
    KOSTEN10                           DOUBLE PRECISION,
    KOSTEN11                           DOUBLE PRECISION,
    KOSTEN12                           DOUBLE PRECISION,
    KOSTEN13                           DOUBLE PRECISION,
    KOSTEN14                           DOUBLE PRECISION,
    KOSTEN15                           DOUBLE PRECISION,
    KOSTEN16                           DOUBLE PRECISION,
    KOSTEN17                           DOUBLE PRECISION,
    KOSTEN18                           DOUBLE PRECISION,
    KOSTEN19                           DOUBLE PRECISION,
    KOSTEN20                           DOUBLE PRECISION,
    KILOMETER                          INTEGER,
    DVERBRAUCHLITER                    DOUBLE PRECISION,
    DVERBRAUCHLITER100KM               DOUBLE PRECISION,
    ERTRAG                             DOUBLE PRECISION,
    XINDEX                             INTEGER
);

CREATE TABLE FAHRER_FAELLIGETERMINE (
    FAHRER_NUMMER                      INTEGER,
    FAHRER_NAME                        VARCHAR(50),
    TERMINBEZEICHNUNG                  VARCHAR(50),
    DATUMFAELLIG                       DATE,
    BEMERKUNG                          VARCHAR(50)
);

-- Which address got the e-mail reminder on which day (one a day).
CREATE TABLE ERINNERUNG_VERSAND (
    EMPFAENGER                         VARCHAR(254) NOT NULL,
    DATUM                              DATE NOT NULL,
    ZEITPUNKT                          TIMESTAMP,
    BETREFF                            VARCHAR(200)
);

-- Same columns as STAMMDATEN of the main database, taken from its definition
-- when the database is created, so that a vehicle row copies column by column.
CREATE TABLE FREIE_FAHRZEUGE (
    @STAMMDATEN_SPALTEN@
);

-- Look-up indexes (not unique).
CREATE INDEX IX_TERMINE ON TERMINE (KENNZEICHEN);
CREATE INDEX IX_FELDPOSITIONEN ON FELDPOSITIONEN (TABKZ);
CREATE INDEX IX_SUCHBEGRIFFE ON SUCHBEGRIFFE (SUCHFELD);
CREATE INDEX IX_FUHRPARKAUSWERTUNG ON FUHRPARKAUSWERTUNG (KENNZEICHEN);
CREATE INDEX IX_FAHRER_FAELLIGETERMINE ON FAHRER_FAELLIGETERMINE (FAHRER_NAME);
CREATE INDEX IX_FREIE_FAHRZEUGE ON FREIE_FAHRZEUGE (KENNZEICHEN);
