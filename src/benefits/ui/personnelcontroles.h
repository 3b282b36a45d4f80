#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SaisieDate;
class QTabWidget;
class QWidget;

// One meter of the "Consommations" tab.
struct BlocCompteur {
    QGroupBox* cadre = nullptr;
    QLineEdit* ancien = nullptr;
    QLineEdit* nouvel = nullptr;
    QLineEdit* consommation = nullptr;
    QLabel* libelleConsommation = nullptr;
    QLineEdit* prix = nullptr;
    QLineEdit* montant = nullptr;
};

// Every control of the staff record, named as the window's handlers know
// them.
struct ControlesPersonnel {
    QTabWidget* SSTab1 = nullptr;

    // "Fiche administrative"
    QComboBox *Civilite, *Etablissement, *Grade, *Cb_Employeur, *Combo, *Type_chauffage;
    QLineEdit *Prenom, *Nom, *Insee, *Abattement, *Numero_appartement, *Surface, *Text1;
    QLineEdit *Text4, *Text5, *Text3, *Text6, *Radiateur, *Loyer, *Charge, *Garage;
    QLineEdit *Icc_precedent, *Icc;
    QLabel *code_personnel, *libelleRadiateur, *libelleIccPrecedent, *libelleIcc;
    SaisieDate *Date_debut, *Date_fin, *Date_entree_lieux, *DTPicker1;
    QCheckBox* Soumis_teom;
    QPlainTextEdit* Commentaire;
    QPushButton *Cmdadd, *Supprimer, *Enregistrer, *Autre, *Fermer, *Actualiser;

    // "Consommations"
    BlocCompteur edf, edfHc, gaz, eau1, eau2;
    QLineEdit* totalElectricite;
    QLineEdit* Autres_prestations;
    QLabel* Prix_total;

    // "Avantages en nature"
    QLineEdit* Vlb;
    QComboBox *Combo2, *Tranche_salaire;
    QLineEdit* Salaire_annuel;
    QRadioButton* Option1[6];
    QPushButton* Recalcul_avantage;
    QLabel* Montant[5];
};

// Builds the three tabs, each scrolling when the window is smaller than
// its contents, and the buttons below them, always in view; the Tab key
// goes through the controls in reading order, then the buttons.
ControlesPersonnel construireControlesPersonnel(QWidget* fenetre);

// The captions of the calculation modes and of the salary brackets.
extern const char* const LibellesModes[6];
extern const char* const LibellesTranches[8];
