#pragma once

#include "common/session.h"

#include <QSqlDatabase>

// The data reads of start-up and of the main window's load step.
namespace ChargementSession {

// The installation's user and organisation from the Systeme row.
void lireSysteme(const QSqlDatabase& db, Session& session);

// The working year and the energy-price switch from Constantes.
void lireConstantes(const QSqlDatabase& db, Session& session);

// The display switch of the currency in consumptions, from Systeme.
void lireAffichageEuro(const QSqlDatabase& db, Session& session);

// "Dinar" when the currency symbol is exactly "DZD", "Euro" otherwise.
QString nomMonnaie(const Session& session);

// "Logera - Année en cours : " followed by the working year, and
// " (archive)" when the program works on a past year's archive.
QString titreFenetrePrincipale(const Session& session, bool archive = false);

} // namespace ChargementSession
