#include "creationbase.h"

#include "common/logeraerror.h"
#include "connexion.h"
#include "schemadef.h"
#include "sql.h"
#include "transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CreationBase {

namespace {

QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// The value a single-row table starts with: what the step that added the
// column writes, else zero for numbers and Null for texts and dates.
QVariant valeurInitiale(const Schema::ColonneDef& c) {
    using T = Schema::TypeJet;
    if (c.remplissage.isValid())
        return c.remplissage;
    switch (c.type) {
    case T::Texte:
    case T::DateHeure:
    case T::Date:
        return {};
    case T::Bit:
        return false;
    default:
        return 0;
    }
}

void insererLigneUnique(const QSqlDatabase& db, const Schema::TableDef& t,
                        const QVariantMap& valeurs) {
    QStringList noms, marques;
    QVariantList liste;
    for (const Schema::ColonneDef& c : t.colonnes) {
        if (!c.presente(Schema::VersionCourante))
            continue;
        noms << crochets(c.nom);
        marques << QStringLiteral("?");
        liste << (valeurs.contains(c.nom) ? valeurs.value(c.nom) : valeurInitiale(c));
    }
    Sql::executer(db,
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(crochets(t.nom), noms.join(QStringLiteral(", ")),
                           marques.join(QStringLiteral(", "))),
                  liste);
}

QVariant texteOuNull(const QString& texte) {
    return texte.isEmpty() ? QVariant() : QVariant(texte);
}

} // namespace

void creerSchema(const QSqlDatabase& db, const Installation& installation) {
    const double v = Schema::VersionCourante;
    Transaction transaction(db);
    for (const Schema::TableDef& t : Schema::tables()) {
        Sql::executer(db, Schema::creationTable(t, v));
        for (const Schema::IndexDef& i : t.index) {
            // Indexes keep the plain byte order: an index ordered by the
            // program's French comparison would look damaged to other SQLite
            // tools, whose NOCASE differs.
            Sql::executer(db, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4 COLLATE BINARY)")
                                  .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(),
                                       crochets(t.nom + QLatin1Char(' ') + i.colonne),
                                       crochets(t.nom), crochets(i.colonne)));
        }
    }
    for (const Schema::VueDef& vue : Schema::vues())
        Sql::executer(db, QStringLiteral("CREATE VIEW %1 AS %2").arg(crochets(vue.nom), vue.sql));

    const int annee = installation.annee > 0 ? installation.annee : QDate::currentDate().year();
    insererLigneUnique(db, Schema::table(QStringLiteral("Systeme")),
                       {{QStringLiteral("Version de la base"), v},
                        {QStringLiteral("utilisateur"), texteOuNull(installation.utilisateur)},
                        {QStringLiteral("Societe"), texteOuNull(installation.societe)}});
    insererLigneUnique(db, Schema::table(QStringLiteral("Constantes")),
                       {{QStringLiteral("Annee_en_cours"), annee},
                        {QStringLiteral("date limite"), QDate(annee, 12, 31)},
                        {QStringLiteral("Unite_gaz"), QStringLiteral("m3")},
                        {QStringLiteral("Intervalle facturation"), QStringLiteral("Mensuel")}});
    QVariantMap bareme;
    for (int n = 1; n <= Schema::baremeInitial().size(); ++n) {
        const Schema::LigneBareme& l = Schema::baremeInitial()[n - 1];
        bareme.insert(QStringLiteral("Tranche_%1_Piece_1").arg(n), l.piece1);
        bareme.insert(QStringLiteral("Tranche_%1_Piece_x").arg(n), l.pieceX);
    }
    insererLigneUnique(db, Schema::table(QStringLiteral("Declaration_fiscale")), bareme);
    transaction.valider();
}

void creerFichier(const QString& chemin, const Installation& installation) {
    if (QFileInfo::exists(chemin))
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Le fichier « %1 » existe déjà.").arg(chemin));
    const QString nom = QStringLiteral("creation-base");
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath()))
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Impossible de créer le dossier de « %1 ».").arg(chemin));
    try {
        {
            QSqlDatabase db = Connexion::creerFichier(chemin, nom);
            creerSchema(db, installation);
        }
        Connexion::fermer(nom);
    } catch (...) {
        Connexion::fermer(nom);
        QFile::remove(chemin);
        throw;
    }
}

} // namespace CreationBase
