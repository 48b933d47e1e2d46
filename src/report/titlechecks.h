#pragma once
// The checks "Сохранить и продолжить" runs on the title block before it
// writes anything. They work on the title block as data, gathered from the
// page's boxes and lists in one place (RespondentPage::titleBlock()).

#include <QString>
#include <optional>

// What the checks read of the title block. A list's position is -1 when
// nothing is chosen in it.
struct TitleBlock {
    // The selector item shown and the one the title block was last loaded
    // for (-1 before any load).
    int selectedItem = -1;
    int loadedItem = -1;
    QString orgName;
    QString subOrgName;
    QString unp;
    // Address: region, district and settlement; the settlement is required
    // only while its list can be chosen from.
    int region = -1;
    int district = -1;
    int settlement = -1;
    bool settlementRequired = false;
    // Territory of a subdivision: its district.
    int territoryDistrict = -1;
    // The report year list.
    int year = -1;
};

// The first refusal among the checks that run before the OKPO is completed
// (selector loaded, name, UNP length, subdivision territory, full address),
// in that order; nullopt when all of them pass.
std::optional<QString> firstTitleRefusal(const TitleBlock& block);

// The refusal of the check that runs after the OKPO is completed: the
// report year; nullopt when a year is chosen.
std::optional<QString> yearRefusal(const TitleBlock& block);
