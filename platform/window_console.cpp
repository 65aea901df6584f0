// The window realisation of the console arrives with its own unit.
