#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QComboBox;

// The print-option dialogs: a frame of options (the first chosen), an
// establishment list where the printout is of one establishment, "OK" and
// "Annuler" (also Escape). "OK" builds the selection formula and runs the
// report; the dialog stays open for another printout with other options.
class OptionsImpression : public QDialog {
    Q_OBJECT
public:
    // What "OK" does with the chosen option (0 for the first) and the
    // establishment's name (empty without a list).
    using Action =
        std::function<void(OptionsImpression&, int option, const QString& etablissement)>;

    struct Modele {
        QString nom;   // the dialog's object name
        QString titre; // its caption
        QString cadre; // the options' frame
        QStringList options;
        bool etablissement = false; // frame "Etablissement" with Liste_etablissement
        bool resteOuvert = true;
        Action action;
    };

    OptionsImpression(const Modele& modele, const QSqlDatabase& db, QWidget* parent = nullptr);

    const QSqlDatabase& base() const { return m_db; }

    // The four dialogs that run a report.
    static Modele Etat_registre_prestation();
    static Modele Etat_extrait_registre_prestation();
    static Modele Etat_declaration_avantage_nature();
    static Modele Etat_recap_loyer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OKButton_Click();
    void remplirEtablissements();

    Modele m_modele;
    QSqlDatabase m_db;
    QButtonGroup* m_options;
    QComboBox* m_etablissements = nullptr;
    bool m_rempli = false;
};

// Asks which rent documents to print: 6 for the invoices, 15 for the
// receipts, 0 when cancelled.
class Etat_type_impression : public OptionsImpression {
    Q_OBJECT
public:
    explicit Etat_type_impression(QWidget* parent = nullptr);
    int Type_impression = 0;
};
