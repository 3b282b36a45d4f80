/*
 * Reads the Grade table into rows of text and writes an edited grid back to it. Both directions
 * walk colonnes(), which ties a member of LigneGrade to its database column, heading and kind, so
 * the SQL lists, the bound values and the refusals share one order. lire keeps the stored code
 * beside the editable text, and enregistrer compares the two to tell new, unchanged, renamed and
 * deleted rows apart. Saving runs in a fixed order: convert the rows, compare them with the stored
 * codes, delete, then update or insert.
 */
#include "grades.h"

#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "reference/enregistrementrecalcul.h"
#include "reference/saisie.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <limits>

namespace Grades {

namespace {

using Nature = Colonne::Nature;

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::SaisieInvalide, texte);
}

// Callers ask only when the count is above zero, so the plural branch covers 2 and up.
QString personnes(int nombre) {
    return nombre == 1 ? QStringLiteral("1 personne") : QStringLiteral("%1 personnes").arg(nombre);
}

// The brackets are needed because column names such as Code grade contain spaces.
QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// An amount as the user would type it: every decimal it has, the session's
// separator, no grouping, so that a row saved untouched keeps its values.
QString texteLu(const QVariant& valeur, Nature nature) {
    if (nature != Nature::Montant)
        return valeur.toString();
    // A number is rewritten in the session's notation: 12.5 reads "12,5" when the separator is a
    // comma. The catch keeps an unreadable value as its raw text instead of failing the whole
    // read.
    try {
        const std::optional<double> v = ValeursBase::nombreLu(valeur);
        return v ? formaterNombre(*v, QStringLiteral("0.##########"),
                                  Session::courante().Separateur_decimal)
                 : QString();
    } catch (const ValeursBase::NombreIllisible&) {
        return valeur.toString();
    }
}

// The values of a row in the order of colonnes(), checked; `numero` counts
// the rows from 1.
QVariantList valeursLigne(const LigneGrade& ligne, int numero) {
    // The code comes out first because colonnes() starts with it; enregistrer relies on this when
    // it takes front() as the row's code.
    QVariantList valeurs;
    for (const Colonne& c : colonnes()) {
        const QString& texte = ligne.*c.texte;
        const QString libelle = QStringLiteral("%1, ligne %2").arg(c.titre).arg(numero);
        switch (c.nature) {
        case Nature::Code:
            if (texte.trimmed().isEmpty())
                refuser(libelle + QStringLiteral(" : le code est obligatoire."));
            // The bounds are those of a 16-bit integer, -32768 to 32767.
            valeurs << Saisie::entier(texte, libelle, std::numeric_limits<qint16>::min(),
                                      std::numeric_limits<qint16>::max());
            break;
        case Nature::Texte:
            if (texte.size() > LongueurTexteMaximum)
                refuser(QStringLiteral("%1 : le texte dépasse %2 caractères.")
                            .arg(libelle)
                            .arg(LongueurTexteMaximum));
            // Only a truly empty text becomes Null: the text is not trimmed, so one made of spaces
            // is stored as typed, whereas an amount made of spaces counts as empty.
            valeurs << (texte.isEmpty() ? QVariant() : QVariant(texte));
            break;
        case Nature::Montant:
            valeurs << (texte.trimmed().isEmpty() ? QVariant()
                                                  : QVariant(Saisie::nombre(texte, libelle)));
            break;
        }
    }
    return valeurs;
}

// Called inside enregistrer's transaction, so that the comparison uses the codes as they stand at
// saving time, not as they were when the grid was read.
QList<qint64> codesStockes(const QSqlDatabase& db) {
    QList<qint64> codes;
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT [Code grade] FROM Grade"));
    while (Sql::suivant(q))
        codes << q.value(0).toLongLong();
    return codes;
}

// Builds the column part of a statement in the order of colonnes(). An empty suffix with the code
// gives "[Code grade], [Categorie], ..." for SELECT and INSERT; " = ?" without the code gives
// "[Categorie] = ?, [Libellé emploi] = ?, ..." for UPDATE.
QString listeChamps(const QString& suffixe, bool avecCode) {
    QStringList champs;
    for (const Colonne& c : colonnes())
        if (avecCode || c.nature != Nature::Code)
            champs << crochets(c.champ) + suffixe;
    return champs.join(QStringLiteral(", "));
}

} // namespace

// The code must stay the first entry: lire takes result column 0 as the stored code, and
// enregistrer takes the first converted value as the new one. The other entries can move freely,
// since the statements and their values are both built from this list.
const QList<Colonne>& colonnes() {
    static const QList<Colonne> liste = {
        {&LigneGrade::code, QStringLiteral("Code grade"), QStringLiteral("Code grade"),
         Nature::Code},
        {&LigneGrade::categorie, QStringLiteral("Categorie"), QStringLiteral("Grade"),
         Nature::Texte},
        {&LigneGrade::libelleEmploi, QStringLiteral("Libellé emploi"),
         QStringLiteral("Libellé emploi"), Nature::Texte},
        {&LigneGrade::attributCollectif, QStringLiteral("Attribut Collectif"),
         QStringLiteral("Montant attribué pour un chauffage collectif"), Nature::Montant},
        {&LigneGrade::attributIndividuel, QStringLiteral("Attribut Individuel"),
         QStringLiteral("Montant attribué pour un chauffage individuel"), Nature::Montant},
        {&LigneGrade::typeLogement, QStringLiteral("type_logement"),
         QStringLiteral("Type de logement"), Nature::Texte},
    };
    return liste;
}

QList<LigneGrade> lire(const QSqlDatabase& db) {
    QList<LigneGrade> lignes;
    QSqlQuery q = Sql::executer(
        db,
        QStringLiteral("SELECT %1 FROM Grade ORDER BY [Code grade]").arg(listeChamps({}, true)));
    while (Sql::suivant(q)) {
        LigneGrade ligne;
        for (int i = 0; i < colonnes().size(); ++i) {
            const Colonne& c = colonnes()[i];
            ligne.*c.texte = texteLu(q.value(i), c.nature);
        }
        // Taken from the database value and not from the text, so it still identifies the stored
        // row after the user edits the code.
        ligne.codeLu = q.value(0).toLongLong();
        lignes << ligne;
    }
    return lignes;
}

void verifierSuppression(const QSqlDatabase& db, qint64 code) {
    const int nombre = Reference::personnesRattachees(db, QStringLiteral("Grade"), code);
    if (nombre > 0)
        refuser(QStringLiteral("Le grade %1 est utilisé par %2 : il ne peut pas être supprimé.")
                    .arg(code)
                    .arg(personnes(nombre)));
}

// Works in two halves: conversions and refusals come first, and the first DELETE runs only once no
// check is left to fail.
void enregistrer(const QSqlDatabase& db, const QList<LigneGrade>& lignes) {
    QList<QVariantList> valeurs;
    QHash<qint64, int> ligneDuCode;
    for (int i = 0; i < lignes.size(); ++i) {
        valeurs << valeursLigne(lignes[i], i + 1);
        const qint64 code = valeurs.back().front().toLongLong();
        if (ligneDuCode.contains(code))
            refuser(QStringLiteral("Code grade : le code %1 est donné aux lignes %2 et %3.")
                        .arg(code)
                        .arg(ligneDuCode.value(code))
                        .arg(i + 1));
        ligneDuCode.insert(code, i + 1);
    }

    Transaction transaction(db);
    const QList<qint64> stockes = codesStockes(db);
    // Stored codes that some row of the grid still comes from. A stored code missing here has lost
    // its row, so it is checked for attached persons and then deleted.
    QSet<qint64> gardes;
    for (const LigneGrade& l : lignes)
        if (l.codeLu)
            gardes.insert(*l.codeLu);
    // A row whose code changes goes as the deleted ones do, and comes back
    // under its new code: two rows may then swap their codes.
    QList<qint64> retires;
    for (const qint64 code : stockes) {
        if (!gardes.contains(code)) {
            verifierSuppression(db, code);
            retires << code;
        }
    }
    for (int i = 0; i < lignes.size(); ++i) {
        const std::optional<qint64>& ancien = lignes[i].codeLu;
        const qint64 code = valeurs[i].front().toLongLong();
        // Skips new rows, rows whose code is unchanged and rows whose stored code has since
        // disappeared; none of them leaves an old code to remove.
        if (!ancien || *ancien == code || !stockes.contains(*ancien))
            continue;
        const int nombre = Reference::personnesRattachees(db, QStringLiteral("Grade"), *ancien);
        if (nombre > 0)
            refuser(QStringLiteral("Le grade %1 est utilisé par %2 : son code ne peut pas "
                                   "devenir %3.")
                        .arg(*ancien)
                        .arg(personnes(nombre))
                        .arg(code));
        retires << *ancien;
    }

    // Deletions must precede the insertions. When 3 becomes 4 and 4 becomes 3, both old rows go
    // first; otherwise the first insertion would meet a code still in the table.
    for (const qint64 code : retires)
        Sql::executer(db, QStringLiteral("DELETE FROM Grade WHERE [Code grade] = ?"), {code});
    const QString miseAJour = QStringLiteral("UPDATE Grade SET %1 WHERE [Code grade] = ?")
                                  .arg(listeChamps(QStringLiteral(" = ?"), false));
    // One "?" followed by one ", ?" for each further column: six columns give six placeholders.
    const QString ajout =
        QStringLiteral("INSERT INTO Grade (%1) VALUES (?%2)")
            .arg(listeChamps({}, true), QStringLiteral(", ?").repeated(colonnes().size() - 1));
    for (int i = 0; i < lignes.size(); ++i) {
        QVariantList v = valeurs[i];
        const qint64 code = v.front().toLongLong();
        const std::optional<qint64>& ancien = lignes[i].codeLu;
        // Updates only a row that kept its code and is still stored. The rest are inserted: new
        // rows, renamed ones, and rows whose grade vanished after the grid was read. An insertion
        // cannot meet a remaining stored code, because duplicates were refused and replaced codes
        // deleted.
        if (ancien && *ancien == code && stockes.contains(code)) {
            // The code moves from the front to the end, since its placeholder is the last one, in
            // the WHERE clause.
            v.removeFirst();
            v << code;
            Sql::executer(db, miseAJour, v);
        } else {
            Sql::executer(db, ajout, v);
        }
    }
    transaction.valider();
}

} // namespace Grades
