/*
 * Brings up the database and the window built on it, then lets a test open a report and query the
 * same database. The folder and the message sink are declared before both, so they exist during
 * start-up and outlive the window.
 */
#include "mainfixture.h"

#include <stdexcept>

#include "app/tfmain.h"
#include "store/workdatabase.h"

MainFixture::MainFixture() : m_dm(std::make_unique<WorkDatabase>()), m_main(std::make_unique<TfMain>(*m_dm)) {
    if (!m_main->FormCreate(TfMain::FileCheck::InBackground) || !m_main->awaitFileCheck()) {
        throw std::runtime_error("start-up failed: " +
                                 m_messages.texts().join(QStringLiteral(" | ")).toStdString());
    }
    // Tests find the widgets of every page by name.
    m_main->buildAllPages();
    // Boxes from start-up are dropped, so a test's counts begin at zero.
    m_messages.clear();
}

// The window was constructed on the database object, so it must go first.
MainFixture::~MainFixture() {
    m_main.reset();
    m_dm.reset();
}

void MainFixture::openReport(const QString& ident, const QString& year) {
    Query& q = m_dm->sharedQuery;
    if (q.scalar(QStringLiteral("SELECT count(*) FROM orgTable WHERE ORG_IDENTIF=:id"), {{":id", ident}})
            .toInt() == 0) {
        // Added only when missing: a second call with another year leaves the row's CURR_YEAR
        // alone. The default identifier gives the OKPO 123456789012.
        q.exec(QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, ORG_OKPO, ORG_UNP, CURR_YEAR) "
                              "VALUES (:id, 'ОАО Тест', :okpo, '123456789', :y)"),
               {{":id", ident}, {":okpo", ident.left(12)}, {":y", year.toInt()}});
    }
    m_dm->orgTable.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, ident}});
    m_main->context.ident = ident;
    m_main->context.year = year;
    m_main->openReportContext();
}

void MainFixture::exec(const QString& sql) {
    m_dm->sharedQuery.exec(sql, {});
}

QVariant MainFixture::scalar(const QString& sql) {
    return m_dm->sharedQuery.scalar(sql, {});
}
