#pragma once

#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/datasource.h"
#include "db/majbase.h"
#include "demo/demodata.h"
#include "serveuressai.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The SHA-256 of a file's content, empty when it cannot be read: shows that
// a file was left untouched.
inline QByteArray empreinte(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Whether the tests' working databases are made on the test server
// (LOGERA_TEST_MOTEUR=serveur, the second run of the core suite) rather than
// in a file.
inline bool essaisSurServeur() {
    return qEnvironmentVariable("LOGERA_TEST_MOTEUR") == QLatin1String("serveur");
}

// Points the user's data folder (XDG_DATA_HOME, where the default working
// file and a server base's files go) at `dossier` for the object's life,
// then back to what it was.
class DonneesUtilisateur {
public:
    explicit DonneesUtilisateur(const QString& dossier)
        : m_avant(qgetenv("XDG_DATA_HOME")), m_defini(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dossier));
    }
    ~DonneesUtilisateur() {
        if (m_defini)
            qputenv("XDG_DATA_HOME", m_avant);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    DonneesUtilisateur(const DonneesUtilisateur&) = delete;
    DonneesUtilisateur& operator=(const DonneesUtilisateur&) = delete;

private:
    QByteArray m_avant;
    bool m_defini;
};

// A working database in a temporary folder "Logera", open on its own
// connection, with a configuration file of its own so that nothing touches
// the user's. In the server run, the database is a base of its own on the
// test server, chemin() its URI, and the user's data folder the folder
// above dossier(): the base's archives and copies go to dossier(), as a
// working file's go beside it.
class BaseTemporaire {
public:
    // personnes < 0: an empty database; otherwise demo data for that many.
    // `version`: the schema version of the file (demo data needs the
    // current one).
    explicit BaseTemporaire(int personnes = -1, int annee = 2024,
                            const QString& nomFichier = QStringLiteral("lgr.mdb"),
                            double version = Schema::VersionCourante)
        : m_dossier(QDir(m_racine.path()).filePath(QStringLiteral("Logera"))),
          m_nom(QStringLiteral("test-%1").arg(++compteur())) {
        EXPECT_TRUE(m_racine.isValid() && m_dossier.mkpath(QStringLiteral(".")));
        if (essaisSurServeur()) {
            m_donnees = std::make_unique<DonneesUtilisateur>(m_racine.path());
            m_serveur = std::make_unique<BaseServeurVide>();
            CreationBase::creerSurServeur(m_serveur->source(), {annee, {}, {}, version});
            m_chemin = m_serveur->uri();
            m_db = Connexion::ouvrirServeur(m_serveur->source(), m_nom);
        } else {
            m_chemin = m_dossier.filePath(nomFichier);
            CreationBase::creerFichier(m_chemin, {annee, {}, {}, version});
            m_db = Connexion::ouvrirFichier(m_chemin, m_nom);
        }
        if (personnes >= 0)
            DonneesDemo::generer(m_db, {personnes, annee, DonneesDemo::Options().graine});
        Configuration::definirFichier(m_dossier.filePath(QStringLiteral("logera.conf")));
    }
    ~BaseTemporaire() {
        m_db = QSqlDatabase();
        Connexion::fermer(m_nom);
        Configuration::definirFichier({});
    }

    const QSqlDatabase& db() const { return m_db; }
    const QString& chemin() const { return m_chemin; }
    const QString& nomConnexion() const { return m_nom; }
    QString dossier() const { return m_dossier.path(); }

private:
    static int& compteur() {
        static int n = 0;
        return n;
    }
    QTemporaryDir m_racine;
    QDir m_dossier;
    std::unique_ptr<DonneesUtilisateur> m_donnees;
    std::unique_ptr<BaseServeurVide> m_serveur;
    QString m_nom;
    QString m_chemin;
    QSqlDatabase m_db;
};

// A demo base of twelve persons with a year of rent invoices (2026), in a
// French session whose currency is the euro: what the report tests print.
class FacturesDemo : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        DonneesDemo::creer(base.db(), {12, 2026, DonneesDemo::Options().graine}, QDate(2027, 1, 1));
    }
    void TearDown() override { Session::reinitialiser(); }

    BaseTemporaire base{-1, 2026};
};
