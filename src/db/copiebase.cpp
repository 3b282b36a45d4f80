#include "copiebase.h"

#include "common/logeraerror.h"
#include "connexion.h"
#include "creationbase.h"
#include "instructionrepetee.h"
#include "majbase.h"
#include "moteur.h"
#include "schemadef.h"
#include "sql.h"
#include "transaction.h"

#include <QCryptographicHash>
#include <QSqlRecord>

namespace CopieBase {

namespace {

QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// The column that numbers the table's rows: its counter or its whole-number
// key, which is the row's own number on the file, else the row number
// every table without one has.
QString cleDesLignes(const Schema::TableDef& t) {
    for (const Schema::ColonneDef& c : t.colonnes) {
        const bool numero =
            c.type == Schema::TypeJet::Compteur || (c.type == Schema::TypeJet::Entier && c.cle);
        if (numero && c.presente(Schema::VersionCourante))
            return crochets(c.nom);
    }
    return QStringLiteral("rowid");
}

// The columns copied: those of the current version, and the row number of
// a table without a counter, which the program names rows by.
struct Colonnes {
    QStringList noms;
    QList<bool> textes; // stored as text (texts and dates)
};

Colonnes colonnes(const Schema::TableDef& t) {
    Colonnes c;
    if (cleDesLignes(t) == QLatin1String("rowid")) {
        c.noms << QStringLiteral("rowid");
        c.textes << false;
    }
    for (const Schema::ColonneDef& d : t.colonnes) {
        if (!d.presente(Schema::VersionCourante))
            continue;
        c.noms << crochets(d.nom);
        c.textes << (d.type == Schema::TypeJet::Texte || d.type == Schema::TypeJet::DateHeure ||
                     d.type == Schema::TypeJet::Date);
    }
    return c;
}

// One value as the checksum reads it: the same on both engines.
QString forme(const QVariant& v, bool texte) {
    if (v.isNull())
        return QStringLiteral("\\N");
    if (texte)
        return v.toString();
    return QString::number(v.toDouble(), 'g', 17);
}

void copierTable(const QSqlDatabase& source, const QSqlDatabase& destination,
                 const Schema::TableDef& t) {
    const Colonnes c = colonnes(t);
    const QString liste = c.noms.join(QStringLiteral(", "));
    const QStringList marques(c.noms.size(), QStringLiteral("?"));
    InstructionRepetee insertion(
        destination, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(crochets(t.nom), liste, marques.join(QStringLiteral(", "))));
    QSqlQuery lecture =
        Sql::executer(source, QStringLiteral("SELECT %1 FROM %2").arg(liste, crochets(t.nom)));
    while (Sql::suivant(lecture)) {
        for (int i = 0; i < c.noms.size(); ++i)
            insertion.lier(i, lecture.value(i));
        insertion.executer();
    }
}

// A server's counters go on above the rows copied with their numbers; the
// file's engine moves its own on as such rows are written.
void continuerCompteurs(const QSqlDatabase& db) {
    if (moteurDe(db) != Moteur::PostgreSql)
        return;
    for (const Schema::TableDef& t : Schema::tables()) {
        if (!Schema::versionAtteinte(Schema::VersionCourante, t.depuis))
            continue;
        const qint64 dernier =
            Sql::valeur(
                db, QStringLiteral("SELECT max(%1) FROM %2").arg(cleDesLignes(t), crochets(t.nom)))
                .toLongLong();
        if (dernier > 0)
            Sql::continuerCompteur(db, t.nom, dernier);
    }
}

} // namespace

QList<EtatTable> etats(const QSqlDatabase& db) {
    QList<EtatTable> r;
    for (const Schema::TableDef& t : Schema::tables()) {
        if (!Schema::versionAtteinte(Schema::VersionCourante, t.depuis))
            continue;
        const Colonnes c = colonnes(t);
        QStringList lignes;
        QSqlQuery q =
            Sql::executer(db, QStringLiteral("SELECT %1 FROM %2")
                                  .arg(c.noms.join(QStringLiteral(", ")), crochets(t.nom)));
        while (Sql::suivant(q)) {
            QStringList valeurs;
            for (int i = 0; i < c.noms.size(); ++i)
                valeurs << forme(q.value(i), c.textes[i]);
            lignes << valeurs.join(QChar(0x1F));
        }
        // The order of the rows is the engine's: sorted, the text is the
        // same whatever read them.
        lignes.sort();
        QCryptographicHash empreinte(QCryptographicHash::Sha256);
        for (const QString& ligne : std::as_const(lignes)) {
            empreinte.addData(ligne.toUtf8());
            empreinte.addData(QByteArrayView("\n"));
        }
        r.append({t.nom, lignes.size(), empreinte.result()});
    }
    return r;
}

void remplacerLignes(const QSqlDatabase& source, const QSqlDatabase& destination,
                     const std::function<void(const QString&)>& etape) {
    const QList<const Schema::TableDef*> ordre =
        Schema::tablesAvantLeursLiens(Schema::VersionCourante);
    // All the rows are written, and checked, as one operation.
    Transaction transaction(destination);
    // The new base's single rows give way to the source's.
    for (auto t = ordre.crbegin(); t != ordre.crend(); ++t)
        Sql::executer(destination, QStringLiteral("DELETE FROM %1").arg(crochets((*t)->nom)));
    for (const Schema::TableDef* t : ordre) {
        if (etape)
            etape(t->nom);
        copierTable(source, destination, *t);
    }
    continuerCompteurs(destination);
    const QList<EtatTable> attendus = etats(source);
    const QList<EtatTable> obtenus = etats(destination);
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        if (attendus[i] != obtenus.value(i))
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("La copie de la table « %1 » diffère de l'original "
                                             "(%2 lignes lues, %3 écrites) : rien n'a été "
                                             "gardé.")
                                  .arg(attendus[i].table)
                                  .arg(attendus[i].lignes)
                                  .arg(obtenus.value(i).lignes));
    }
    transaction.valider();
}

void copier(const QSqlDatabase& origine, const SourceDonnees& destination,
            const std::function<void(const QString&)>& etape) {
    const int annee =
        Sql::valeur(origine, QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt();
    const auto copie = [&](const QSqlDatabase& db) { remplacerLignes(origine, db, etape); };
    if (destination.serveur())
        CreationBase::creerSurServeur(destination, {annee, {}, {}}, copie);
    else
        CreationBase::creerFichier(destination.fichier, {annee, {}, {}}, copie);
}

void copier(const SourceDonnees& source, const SourceDonnees& destination,
            const std::function<void(const QString&)>& etape) {
    const QString nom = QStringLiteral("copie-source");
    try {
        copier(MajBase::ouvrirBase(source, nom), destination, etape);
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
}

} // namespace CopieBase
