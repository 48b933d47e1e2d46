#pragma once
// Binds one view to the controls and report bands that show it.

class Dataset;

class DataSource {
public:
    explicit DataSource(Dataset& dataset) : m_dataset(&dataset) {}
    Dataset& dataset() const { return *m_dataset; }

private:
    Dataset* m_dataset;
};
