#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The values of one working session, built once at start-up and read by
// every window and procedure. Tests create a fresh one with reinitialiser().
class Session {
public:
    static Session& courante();
    static void reinitialiser();

    // Name of the shared database connection (the program's "Connexion").
    QString Connexion;

    // Month names, index 1 to 12 (index 0 is empty).
    QStringList Nom_mois;

    QString utilisateur;
    QString Societe;

    QString Separateur_decimal;
    QString Symbole_monnaie;
    qint16 Longueur_symbole_monnaie = 0;
    QString Format_monnaie;
    QString Format_monnaie_3;

    qint32 annee_en_cours = 0;
    bool nrj_commune = false;
    bool Affichage_euro = false;
    bool Changement_annee = false;

    // The person the staff record shows: "Ajout" for a creation, otherwise
    // a `Code personnel`; set by the person search.
    QVariant Personne_courante;

    // Decimal separator and currency from a locale; a non-empty symbol
    // chosen by the installation replaces the locale's own.
    void appliquerLocale(const QLocale& locale, const QString& symboleImpose = {});
    void appliquerSymbole(const QString& symbole);

    // Amounts shown with Format_monnaie / Format_monnaie_3.
    QString formatMonnaie(double valeur) const;
    QString formatMonnaie3(double valeur) const;
    // A plain number (a count, an index): thousands grouped, the decimal
    // separator of the session, up to three decimals as needed ("7,5").
    QString formatNombre(double valeur) const;
    // A date as "dd/MM/yyyy"; nothing for no date.
    static QString formatDate(const QDate& date);

private:
    Session();
};

// The French month names, "Janvier" to "Décembre" ("Aout" without circumflex).
QStringList nomsDesMois();
