#pragma once

#include "common/session.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "shell/chargementsession.h"
#include "shell/ui/frmmain.h"

#include <QAction>
#include <gtest/gtest.h>
#include <memory>

// The main window on a working file of 2024 of its own, loaded and shown as
// at start-up; its message boxes recorded.
class AvecFenetrePrincipale : public ::testing::Test {
protected:
    explicit AvecFenetrePrincipale(int personnes) : base(personnes, 2024) {}

    void SetUp() override {
        Session::reinitialiser();
        Session::courante().Connexion = base.nomConnexion();
        ChargementSession::lireSysteme(base.db(), Session::courante());
        fenetre = std::make_unique<frmMain>();
        fenetre->MDIForm_Load();
        fenetre->show();
    }
    void TearDown() override {
        fenetre.reset();
        Session::reinitialiser();
    }

    void declencher(const char* nom) { fenetre->commande(QString::fromUtf8(nom))->trigger(); }

    BaseTemporaire base;
    MessagesEnregistres messages;
    std::unique_ptr<frmMain> fenetre;
};
