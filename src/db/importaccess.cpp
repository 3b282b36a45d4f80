#include "importaccess.h"

#include "common/causesysteme.h"
#include "common/logeraerror.h"
#include "connexion.h"
#include "creationbase.h"
#include "instructionrepetee.h"
#include "lectureaccess.h"
#include "majdb.h"
#include "restes.h"
#include "sauvegarde.h"
#include "schemadef.h"
#include "sql.h"
#include "transaction.h"
#include "versionaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>

namespace ImportAccess {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique, texte);
}

QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// A single-precision value widened exactly: the number the file holds,
// not a rounding of it.
QVariant valeurStockee(const QVariant& v) {
    if (v.typeId() == QMetaType::Float)
        return static_cast<double>(v.toFloat());
    return v;
}

// The working year written in the Access file's Constantes.
int anneeDeTravail(LectureAccess& lecture) {
    if (!lecture.contientTable(QStringLiteral("Constantes")))
        refuser(QStringLiteral("« %1 » n'a pas de table Constantes.").arg(lecture.fichier()));
    const QList<LectureAccess::Colonne> colonnes = lecture.colonnes(QStringLiteral("Constantes"));
    const QList<QVariantList> lignes = lecture.lignes(QStringLiteral("Constantes"));
    for (int i = 0; i < colonnes.size() && !lignes.isEmpty(); ++i) {
        if (colonnes[i].nom.compare(QLatin1String("Annee_en_cours"), Qt::CaseInsensitive) == 0 &&
            lignes.first().value(i).toInt() > 0)
            return lignes.first().value(i).toInt();
    }
    refuser(QStringLiteral("« %1 » n'a pas d'année en cours.").arg(lecture.fichier()));
}

// Copies every row of every table the schema knows, in one transaction;
// what it does not know is listed in the bilan. The single rows the new
// base was made with give way to the file's own.
void copierLignes(const QSqlDatabase& db, LectureAccess& lecture, double version, Bilan& bilan) {
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    Transaction transaction(db);
    for (const QString& table : lecture.tables()) {
        const Schema::TableDef* def = nullptr;
        for (const Schema::TableDef& t : Schema::tables()) {
            if (t.nom.compare(table, Qt::CaseInsensitive) == 0 &&
                Schema::versionAtteinte(version, t.depuis))
                def = &t;
        }
        if (!def) {
            bilan.nonRepris << table;
            continue;
        }
        const QStringList presentes = Sql::colonnes(db, def->nom);
        QList<int> positions;
        QList<const Schema::ColonneDef*> cibles;
        const QList<LectureAccess::Colonne> colonnes = lecture.colonnes(table);
        for (int i = 0; i < colonnes.size(); ++i) {
            const Schema::ColonneDef* c = def->colonne(colonnes[i].nom);
            if (!c || !presentes.contains(c->nom, Qt::CaseInsensitive)) {
                bilan.nonRepris << def->nom + QLatin1Char('.') + colonnes[i].nom;
                continue;
            }
            positions << i;
            cibles << c;
        }
        Sql::executer(db, QStringLiteral("DELETE FROM %1").arg(crochets(def->nom)));
        if (cibles.isEmpty())
            continue;
        QStringList noms, marques;
        for (const Schema::ColonneDef* c : std::as_const(cibles)) {
            noms << crochets(c->nom);
            marques << QStringLiteral("?");
        }
        InstructionRepetee insertion(db,
                                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(crochets(def->nom), noms.join(QStringLiteral(", ")),
                                              marques.join(QStringLiteral(", "))));
        qint64 n = 0;
        lecture.parcourir(table, [&](const QVariantList& ligne) {
            for (int k = 0; k < positions.size(); ++k) {
                QVariant v = valeurStockee(ligne.value(positions[k]));
                // An empty text where the version admits none is what the
                // engine there kept as no value.
                const Schema::ColonneDef* c = cibles[k];
                if (c->type == Schema::TypeJet::Texte && v.toString().isEmpty() &&
                    !(c->texteVideAdmis && Schema::versionAtteinte(version, c->texteVideDepuis)))
                    v = QVariant();
                insertion.lier(k, v);
            }
            insertion.executer();
            ++n;
        });
        bilan.lignes.insert(def->nom, n);
    }
    transaction.valider();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// The columns of other tables that hold numbers a table's AutoNumber gave.
struct Reference {
    QString table;
    QString colonne;
};

QList<Reference> references(const QString& table) {
    if (table == QLatin1String("Personnel"))
        return {{QStringLiteral("Consommations"), QStringLiteral("Code personnel")},
                {QStringLiteral("Factures loyer"), QStringLiteral("Numero personnel")},
                {QStringLiteral("Factures chauffage"), QStringLiteral("Numero personnel")},
                {QStringLiteral("Factures TEOM"), QStringLiteral("Numero personnel")}};
    if (table == QLatin1String("Etablissement"))
        return {{QStringLiteral("Personnel"), QStringLiteral("Etablissement")},
                {QStringLiteral("Index_generaux"), QStringLiteral("Code établissement")}};
    return {};
}

qint64 plusGrand(const QSqlDatabase& db, const QString& table, const QString& colonne) {
    if (!Sql::colonnes(db, table).contains(colonne, Qt::CaseInsensitive))
        return 0;
    return Sql::valeur(
               db, QStringLiteral("SELECT Max(%1) FROM %2").arg(crochets(colonne), crochets(table)))
        .toLongLong();
}

// For each table with an AutoNumber, the last number it gave: the counter
// the Access file keeps, which deleted rows leave above the highest number
// still there, or any higher number a row copied holds or names (a meter
// row or an invoice of a person since deleted). A new row numbered below
// it would inherit what refers to a former one.
QMap<QString, qint64> derniersNumeros(const QSqlDatabase& db, LectureAccess& lecture,
                                      double version) {
    QMap<QString, qint64> derniers;
    for (const Schema::TableDef& t : Schema::tables()) {
        for (const Schema::ColonneDef& c : t.colonnes) {
            if (c.type != Schema::TypeJet::Compteur || !c.presente(version) ||
                !lecture.contientTable(t.nom))
                continue;
            qint64 dernier = std::max(lecture.compteur(t.nom), plusGrand(db, t.nom, c.nom));
            for (const Reference& r : references(t.nom))
                dernier = std::max(dernier, plusGrand(db, r.table, r.colonne));
            derniers.insert(t.nom, dernier);
        }
    }
    return derniers;
}

// Gives `source` the name `destination` without ever replacing a file.
void nommer(const QString& source, const QString& destination) {
    if (const int erreur = Restes::renommerSansRemplacer(source, destination); erreur != 0)
        refuser(QStringLiteral("« %1 » n'a pas pu être écrit : %2.")
                    .arg(destination, CauseSysteme::erreur(erreur)));
}

// The build of an imported base is thrown away when anything fails: no
// write of it needs to reach the disk before its checked copy is made, nor
// a journal to undo a step (a step that fails fails the import).
void travailRapide(const QSqlDatabase& db) {
    for (const char* reglage :
         {"PRAGMA synchronous = OFF", "PRAGMA journal_mode = OFF", "PRAGMA secure_delete = OFF"})
        QSqlQuery(db).exec(QString::fromLatin1(reglage));
}

// A run that may stop half-way and go on without failing the import (the
// recalculation, stopped at a record to complete) needs its journal back to
// undo what it wrote.
void journalRetabli(const QSqlDatabase& db) {
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
}

} // namespace

Bilan importer(const QString& source, const QString& destination, const Options& options) {
    const auto annoncer = [&](const QString& texte) {
        if (options.etape)
            options.etape(texte);
    };
    Bilan bilan;
    LectureAccess lecture(Connexion::cheminAbsolu(source));
    const double dite = lecture.version();
    if (std::isfinite(dite) && dite > Schema::VersionCourante &&
        !Schema::memeVersion(dite, Schema::VersionCourante))
        refuser(QStringLiteral("« %1 » est d'une version (%2) plus récente que le logiciel.")
                    .arg(source)
                    .arg(dite));
    bilan.versionSource = VersionAccess::verifiee(lecture);
    const int annee = anneeDeTravail(lecture);

    const QString cible = Connexion::cheminAbsolu(destination);
    bilan.fichier =
        options.archive ? QDir(cible).filePath(QStringLiteral("lgr.%1").arg(annee)) : cible;
    const QDir dossier = QFileInfo(bilan.fichier).absoluteDir();
    if (!dossier.exists())
        refuser(QStringLiteral("Le dossier « %1 » n'existe pas.").arg(dossier.path()));
    if (QFileInfo::exists(bilan.fichier))
        refuser(QStringLiteral("« %1 » existe déjà : il n'est pas remplacé. Choisissez un autre "
                               "dossier, ou déplacez ce fichier, puis recommencez l'importation.")
                    .arg(bilan.fichier));
    const QStringList tags = MajDb::copies(bilan.versionSource);
    const QString nomCopie = tags.isEmpty() ? QString() : QStringLiteral("lgr.") + tags.first();
    if (!options.archive && !nomCopie.isEmpty()) {
        bilan.copie = dossier.filePath(nomCopie);
        if (QFileInfo::exists(bilan.copie))
            refuser(QStringLiteral("Le dossier « %1 » contient déjà « %2 », la copie qu'une "
                                   "importation ou une mise à jour précédente y a laissée. "
                                   "Choisissez un autre dossier, ou retirez-en « %2 », puis "
                                   "recommencez l'importation.")
                        .arg(dossier.path(), nomCopie));
    }

    // Built where nothing else lives; all of it goes when anything fails,
    // and what an import stopped dead left there goes now.
    Restes::nettoyer(dossier.path());
    QTemporaryDir atelier(Restes::modeleAtelierImport(dossier.path()));
    if (!atelier.isValid())
        refuser(QStringLiteral("Impossible d'écrire dans « %1 ».").arg(dossier.path()));
    const QString travail = atelier.filePath(QStringLiteral("lgr.mdb"));
    annoncer(QStringLiteral("Lecture de « %1 » (version %2)...")
                 .arg(source, MajDb::libelle(bilan.versionSource)));
    QMap<QString, qint64> derniers;
    CreationBase::creerFichier(travail, {annee, {}, {}, bilan.versionSource},
                               [&](const QSqlDatabase& db) {
                                   travailRapide(db);
                                   copierLignes(db, lecture, bilan.versionSource, bilan);
                                   derniers = derniersNumeros(db, lecture, bilan.versionSource);
                               });
    const QString copieAtelier = atelier.filePath(nomCopie);
    if (!bilan.copie.isEmpty()) {
        QFile base(travail);
        if (!base.copy(copieAtelier))
            refuser(QStringLiteral("La copie « %1 » n'a pas pu être écrite : %2.")
                        .arg(bilan.copie, CauseSysteme::fichier(base)));
    }

    const QString nom = QStringLiteral("import-access");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(travail, nom);
        travailRapide(db);
        MajDb::Rappels rappels;
        rappels.annoncer = options.etape;
        if (options.recalculer)
            rappels.recalculer = [&](const QSqlDatabase& base) {
                annoncer(QStringLiteral("Recalcul des fiches du personnel..."));
                journalRetabli(base);
                bilan.fichesACompleter = options.recalculer(base);
            };
        annoncer(QStringLiteral("Mise à jour de la base..."));
        bilan.etapes = MajDb::mettreAJour(db, rappels, MajDb::Mode::Import);
        for (auto it = derniers.cbegin(); it != derniers.cend(); ++it)
            Sql::continuerCompteur(db, it.key(), it.value());

        annoncer(QStringLiteral("Écriture de « %1 »...").arg(bilan.fichier));
        if (!bilan.copie.isEmpty())
            nommer(copieAtelier, bilan.copie);
        try {
            Sauvegarde::copieVerifiee(db, bilan.fichier, Sauvegarde::Source::Neuve);
        } catch (...) {
            if (!bilan.copie.isEmpty())
                QFile::remove(bilan.copie);
            throw;
        }
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
    return bilan;
}

} // namespace ImportAccess
