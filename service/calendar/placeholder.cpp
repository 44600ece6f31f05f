// placeholder until the calendar code lands
