#pragma once

#include <QString>

class QCheckBox;
class QGridLayout;
class QWidget;

// A check box whose long caption wraps over several lines beside it: the
// caption is a label that ticks the box when clicked, and the box carries
// the caption as its accessible name. Added to `grille` on `ligne`.
QCheckBox* caseLongue(const QString& libelle, const QString& nom, QWidget* parent,
                      QGridLayout* grille, int ligne);
