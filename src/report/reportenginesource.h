#pragma once
// Data side of the report engine: the rows a report prints and the context
// that every text of a band sees while it is laid out.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace rpt {

// The rows of one data band, in the order they print. The engine only reads:
// it calls rowCount() once per part and value() for the fields its elements
// name. Implementations bind it to whatever holds the rows (a dataset view,
// a model, a list); see MemoryRowSource for the simplest one.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // The value of `field` in `row` (0-based). Returns a null QVariant for an
    // unknown field or a row outside 0..rowCount()-1.
    virtual QVariant value(int row, const QString& field) const = 0;
};

// Rows held in memory: a list of field names and one value list per row.
// Field names are matched without regard to case.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource() = default;
    MemoryRowSource(QStringList fields, QList<QVariantList> rows);

    void addRow(const QVariantList& values);
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, const QString& field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// What a text sees while its band is laid out: where it stands in the
// report, and the row its band prints.
class PrintContext {
public:
    PrintContext() = default;
    PrintContext(int page, int pageCount, int sectionIndex, int pageInSection, const RowSource* source,
                 int row, QDateTime printedAt, bool* pageCountUsed);

    // Page number through the whole report, 1 on the first page.
    int page() const { return m_page; }
    // Total number of pages of the report. Asking for it makes the engine
    // lay the report out a second time, once the count is known.
    int pageCount() const;
    // Index of the section in Report::sections, and the page within the
    // section (1 on its first page).
    int sectionIndex() const { return m_sectionIndex; }
    int pageInSection() const { return m_pageInSection; }
    // The source of the band's part and the row the band prints: the data
    // row for a data band, the first row for a part's title and heading, the
    // last row for its closing block, -1 when there is none.
    const RowSource* source() const { return m_source; }
    int row() const { return m_row; }
    // source()->value(row(), field), or null without a row.
    QVariant value(const QString& field) const;
    // The moment the report was laid out (the same on every page).
    const QDateTime& printedAt() const { return m_printedAt; }

    // The same context reading another row (of another source).
    PrintContext withRow(const RowSource* source, int row) const;

private:
    int m_page = 1;
    int m_pageCount = 0;
    int m_sectionIndex = 0;
    int m_pageInSection = 1;
    const RowSource* m_source = nullptr;
    int m_row = -1;
    QDateTime m_printedAt;
    bool* m_pageCountUsed = nullptr;
};

}  // namespace rpt
