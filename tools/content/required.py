"""Pictures the game's code asks for by file name. The self-check fails when one is missing or has
the wrong nine-slice border for the way the code loads it."""

REQUIRED = [
    # frames and buttons of popups
    "gene_popup_base_s.jpg", "gene_popup_base_b.jpg",
    "gene_popup_title_s.png", "gene_popup_title_m.png", "gene_popup_title_b.png", "gene_popup_title_b_sp.png",
    "gene_btn_check.png", "gene_btn_check_ng.png", "gene_btn_cancel.png", "gene_btn_back.png",
    "btn_google_login.png",
    # settings and account
    "icon_top_setting_dl.png", "icon_top_setting_backup.png", "icon_top_setting_transfer.png", "base_shopitem.png",
    # story: skill mission, early clear
    "gene_icon_item_frame.png", "base_current.png", "base_required.png",
    "base_early_clear.png", "gene_icon_exclamation_mark.png", "window_tab_shop.png", "btn_early_clear_reward.png",
    "btn_reward_list.png", "base_early_details.png", "title_early_clear_reward.png",
    "gene_scrollbar_off.png", "gene_scrollbar_on.png",
    # lesson
    "icon_movie.png", "line_intimacy.png", "icon_arrow_lesson.png",
    "circle_gauge_fever_frame.png", "circle_gauge_fever_gauge_off.png", "circle_gauge_fever_gauge_on.png",
    "circle_gauge_fever_gauge_interval.png", "circle_gauge_fever_off.png", "circle_gauge_fever_on.png",
    "circle_gauge_fever_interval.png", "gauge_mainicon_indication.png", "gene_base_balloon.png",
    "gene_balloon_bottom.png", "circle_gauge_intimacy_frame.png", "circle_gauge_intimacy_gauge.png",
    "icon_lesson_1up.png", "gene_icon_lock.png", "base_detailed_description.png",
    # status panel
    "base_status.png", "btn_my_shop.png", "base_my_balloon.png",
    # shop and purchases
    "base_acquired.png", "icon_paying_currency.png", "gene_base_quantity.png", "base_owned_ruby.png",
    # exchanges
    "base_limit.png", "btn_notes.png", "window_tab_exchange.png", "base_exchange_txt.png", "base_ex_item.png",
    "base_ex_item_details.png", "icon_exchange_fragment.png", "img_stamp_done.png", "base_owned_fragment.png",
    # reward tiles
    "gene_icon_check.png",
]
REQUIRED += [f"gene_anm_glow_menubtn{i:02d}.png" for i in range(1, 5)]
REQUIRED += [f"btn_anm_my_shop{i:02d}.png" for i in range(1, 12)]
REQUIRED += [f"gauge_ticket{i:02d}.png" for i in range(0, 11)]

# Borders the code passes when it loads these pictures (left, bottom, right, top); the pictures must keep
# their corners inside them.
REQUIRED_BORDERS = {
    "gene_base_balloon.png": (105, 80, 105, 80),
    "base_ex_item.png": (30, 30, 30, 30),
    "gene_scrollbar_off.png": (0, 11, 0, 11),
    "gene_scrollbar_on.png": (0, 11, 0, 11),
}
