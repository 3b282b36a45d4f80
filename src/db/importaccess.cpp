#include "importaccess.h"

#include "common/causesysteme.h"
#include "common/logeraerror.h"
#include "connexion.h"
#include "creationbase.h"
#include "lectureaccess.h"
#include "restes.h"
#include "schemadef.h"
#include "sql.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace ImportAccess {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique, texte);
}

QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// A single-precision value as the user typed it (6.15, not 6.1500000953…).
QVariant valeurStockee(const QVariant& v) {
    if (v.typeId() == QMetaType::Float)
        return QString::number(v.toFloat(), 'g', 7).toDouble();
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
        QSqlQuery insertion =
            Sql::preparer(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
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
                Sql::lier(insertion, k, v);
            }
            Sql::executerPrepare(insertion);
            ++n;
        });
        bilan.lignes.insert(def->nom, n);
    }
    transaction.valider();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// Gives `source` the name `destination` without ever replacing a file.
void nommer(const QString& source, const QString& destination) {
    if (const int erreur = Restes::renommerSansRemplacer(source, destination); erreur != 0)
        refuser(QStringLiteral("« %1 » n'a pas pu être écrit : %2.")
                    .arg(destination, CauseSysteme::erreur(erreur)));
}

} // namespace

Bilan importer(const QString& source, const QString& destination, const Options& options) {
    const auto annoncer = [&](const QString& texte) {
        if (options.etape)
            options.etape(texte);
    };
    Bilan bilan;
    LectureAccess lecture(Connexion::cheminAbsolu(source));
    bilan.versionSource = lecture.version();
    if (bilan.versionSource > Schema::VersionCourante &&
        !Schema::memeVersion(bilan.versionSource, Schema::VersionCourante))
        refuser(QStringLiteral("« %1 » est d'une version (%2) plus récente que le logiciel.")
                    .arg(source)
                    .arg(bilan.versionSource));
    const int annee = anneeDeTravail(lecture);

    const QString cible = Connexion::cheminAbsolu(destination);
    bilan.fichier =
        options.archive ? QDir(cible).filePath(QStringLiteral("lgr.%1").arg(annee)) : cible;
    const QDir dossier = QFileInfo(bilan.fichier).absoluteDir();
    if (!dossier.exists())
        refuser(QStringLiteral("Le dossier « %1 » n'existe pas.").arg(dossier.path()));
    if (QFileInfo::exists(bilan.fichier))
        refuser(QStringLiteral("« %1 » existe déjà : il n'est pas remplacé.").arg(bilan.fichier));
    const QStringList tags = MajDb::copies(bilan.versionSource);
    if (!options.archive) {
        for (const QString& tag : tags) {
            if (QFileInfo::exists(dossier.filePath(QStringLiteral("lgr.") + tag)))
                refuser(QStringLiteral("La copie « %1 » que la mise à jour ferait existe déjà.")
                            .arg(dossier.filePath(QStringLiteral("lgr.") + tag)));
        }
    }

    // Built where nothing else lives; all of it goes when anything fails,
    // and what an import stopped dead left there goes now.
    Restes::nettoyer(dossier.path());
    QTemporaryDir atelier(Restes::modeleAtelierImport(dossier.path()));
    if (!atelier.isValid())
        refuser(QStringLiteral("Impossible d'écrire dans « %1 ».").arg(dossier.path()));
    const QString travail = atelier.filePath(QStringLiteral("lgr.mdb"));
    annoncer(
        QStringLiteral("Lecture de « %1 » (version %2)...").arg(source).arg(bilan.versionSource));
    CreationBase::creerFichier(
        travail, {annee, {}, {}, bilan.versionSource},
        [&](const QSqlDatabase& db) { copierLignes(db, lecture, bilan.versionSource, bilan); });
    const QString nom = QStringLiteral("import-access");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(travail, nom);
        annoncer(QStringLiteral("Mise à jour de la base..."));
        // The imported records are computed again once, at the end, whatever
        // the steps ask: the stored results then agree with this program.
        MajDb::Rappels rappels = options.rappels;
        rappels.recalculer = {};
        bilan.etapes = MajDb::mettreAJour(db, rappels);
        if (options.rappels.recalculer) {
            annoncer(QStringLiteral("Recalcul des fiches du personnel..."));
            options.rappels.recalculer(db);
        }
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);

    QStringList placees;
    try {
        if (!options.archive) {
            for (const QString& tag : tags) {
                const QString copie = QStringLiteral("lgr.") + tag;
                nommer(atelier.filePath(copie), dossier.filePath(copie));
                placees << dossier.filePath(copie);
            }
        }
        nommer(travail, bilan.fichier);
    } catch (...) {
        for (const QString& f : std::as_const(placees))
            QFile::remove(f);
        throw;
    }
    return bilan;
}

} // namespace ImportAccess
