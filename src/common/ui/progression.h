#pragma once

#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// Shows the progress of a long job over a window, with the busy pointer,
// for as long as it lives.
class ProgressionTravail {
public:
    ProgressionTravail(QWidget* parent, const QString& titre);
    ~ProgressionTravail();
    ProgressionTravail(const ProgressionTravail&) = delete;
    ProgressionTravail& operator=(const ProgressionTravail&) = delete;

    void etape(const QString& libelle);
    // What the core calls as it goes: done so far out of the total.
    std::function<void(int, int)> rappel();

private:
    std::unique_ptr<QProgressDialog> m_dialogue;
};
