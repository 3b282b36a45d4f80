#pragma once

#include "db/connexion.h"
#include "db/datasource.h"
#include "db/sql.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

// The throwaway PostgreSQL server scripts/test starts: the URI of its
// maintenance base, empty when none runs (the tests that need it are then
// skipped and say why).
inline QString uriServeurEssai() {
    return qEnvironmentVariable("LOGERA_TEST_SERVEUR");
}

#define EXIGER_SERVEUR_ESSAI()                                                                     \
    do {                                                                                           \
        if (uriServeurEssai().isEmpty())                                                           \
            GTEST_SKIP() << "Aucun serveur d'essai (LOGERA_TEST_SERVEUR) : scripts/test en "       \
                            "démarre un.";                                                         \
    } while (false)

// The server run of a suite needs the test server: without one, every test
// is skipped and says why.
class ServeurRequis : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariable("LOGERA_TEST_MOTEUR") == QLatin1String("serveur") &&
            uriServeurEssai().isEmpty())
            GTEST_SKIP() << "Aucun serveur d'essai (LOGERA_TEST_SERVEUR) : scripts/test en "
                            "démarre un.";
    }
};

// An empty base of its own on the test server, dropped at the end with
// whatever connections still use it.
class BaseServeurVide {
public:
    BaseServeurVide()
        : m_nom(QStringLiteral("essai_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(++compteur())) {
        m_source = SourceDonnees::depuisArgument(uriServeurEssai());
        maintenance([this](const QSqlDatabase& db) {
            Sql::executerTel(db, QStringLiteral("CREATE DATABASE %1").arg(m_nom));
        });
        m_source.base = m_nom;
    }
    ~BaseServeurVide() {
        maintenance([this](const QSqlDatabase& db) {
            Sql::executerTel(db, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_nom));
        });
    }
    BaseServeurVide(const BaseServeurVide&) = delete;
    BaseServeurVide& operator=(const BaseServeurVide&) = delete;

    const SourceDonnees& source() const { return m_source; }
    // The URI logera-cli takes for this base.
    QString uri() const {
        return QStringLiteral("postgresql:///%1?host=%2&user=%3")
            .arg(m_nom, m_source.hote, m_source.utilisateur);
    }

private:
    template <typename F> void maintenance(F travail) {
        const QString connexion = QStringLiteral("maintenance-essai");
        const SourceDonnees source = SourceDonnees::depuisArgument(uriServeurEssai());
        {
            const QSqlDatabase db = Connexion::connecterServeur(source, connexion);
            travail(db);
        }
        Connexion::fermer(connexion);
    }
    static int& compteur() {
        static int n = 0;
        return n;
    }
    QString m_nom;
    SourceDonnees m_source;
};

// An empty base of its own on the test server, owned by a user of its own
// who gives a password ("sésame"), which libpq finds in none of its files:
// the test server asks a password of the members of the role "logera_mdp".
class BaseServeurAvecMotDePasse {
public:
    static inline const QString MotDePasse = QStringLiteral("sésame");

    BaseServeurAvecMotDePasse()
        : m_base(std::make_unique<BaseServeurVide>()),
          m_utilisateur(QStringLiteral("logera_mdp_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(++compteur())) {
        maintenance([this](const QSqlDatabase& db) {
            Sql::executerTel(db,
                             QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE logera_mdp")
                                 .arg(m_utilisateur, MotDePasse));
            Sql::executerTel(db, QStringLiteral("ALTER DATABASE %1 OWNER TO %2")
                                     .arg(m_base->source().base, m_utilisateur));
        });
    }
    ~BaseServeurAvecMotDePasse() {
        m_base.reset();
        maintenance([this](const QSqlDatabase& db) {
            Sql::executerTel(db, QStringLiteral("DROP ROLE %1").arg(m_utilisateur));
        });
    }
    BaseServeurAvecMotDePasse(const BaseServeurAvecMotDePasse&) = delete;
    BaseServeurAvecMotDePasse& operator=(const BaseServeurAvecMotDePasse&) = delete;

    SourceDonnees source() const {
        SourceDonnees s = m_base->source();
        s.utilisateur = m_utilisateur;
        return s;
    }

private:
    template <typename F> static void maintenance(F travail) {
        const QString connexion = QStringLiteral("maintenance-mot-de-passe");
        {
            const QSqlDatabase db = Connexion::connecterServeur(
                SourceDonnees::depuisArgument(uriServeurEssai()), connexion);
            travail(db);
        }
        Connexion::fermer(connexion);
    }
    static int& compteur() {
        static int n = 0;
        return n;
    }
    std::unique_ptr<BaseServeurVide> m_base;
    QString m_utilisateur;
};
